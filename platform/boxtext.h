#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

namespace mnemora {

// A card text box keeps its card's bytes as they are. These turn them into
// what it shows, copies and reads out, and turn what is pasted or typed into
// bytes, without loss: CR LF is a line break, a lone CR or LF is a visible mark
// that no typed text can produce.

inline constexpr char16_t kLoneCrMark = u'\u240D';
inline constexpr char16_t kLoneLfMark = u'\u240A';

// The text as the clipboard and screen readers get it: breaks as "\n", lone
// CRs and LFs as their marks, every other byte as its character.
QString ReadableText(std::string_view bytes);

// What one typed byte puts into the text: CR LF for CR, nothing for the other
// control codes.
std::string BytesOfTyped(char byte);

// Pasted or dropped text: every kind of line break becomes CR LF, a mark its
// lone CR or LF, and the whole text is refused (nullopt) when a character has
// no Windows-1252 byte.
std::optional<std::string> BytesFromPaste(QStringView text);

}  // namespace mnemora

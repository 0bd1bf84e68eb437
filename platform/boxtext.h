#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

namespace mnemora {

// A card text box keeps its text in a Qt document, which knows only paragraph
// breaks (U+2029) and would turn a lone CR or LF into one as well. These map
// card bytes to and from that document text without loss: CR LF is a break, a
// lone CR or LF is a visible mark that no typed or pasted text can produce.

inline constexpr char16_t kLoneCrMark = u'\u240D';
inline constexpr char16_t kLoneLfMark = u'\u240A';

QString BoxTextFromBytes(std::string_view bytes);
// nullopt when the document holds a character that Windows-1252 cannot store.
std::optional<std::string> BytesFromBoxText(QStringView text);

// What one typed byte puts into the document: a break for CR, nothing for the
// other control codes.
QString BoxTextOfTyped(char byte);

// Pasted or dropped text: every kind of line break becomes a break, and the
// whole text is refused (nullopt) when a character has no Windows-1252 byte.
std::optional<QString> BoxTextFromPaste(QStringView text);
// The clipboard's form of document text: breaks as "\n", the rest unchanged.
QString PasteFromBoxText(QStringView text);

}  // namespace mnemora

#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Places in the text as Qt's text boxes, input methods and screen readers
// count them: characters of the readable text, in which a CR LF break is one.
// The characters between two places that split no break.
std::size_t CharsBetween(std::string_view bytes, std::size_t from, std::size_t to);
// The place `chars` characters on from `from` (back when negative), which
// never falls between the CR and the LF of a break; nullopt past either end.
std::optional<std::size_t> StepChars(std::string_view bytes, std::size_t from, std::int64_t chars);

// What one typed byte puts into the text: CR LF for CR, nothing for the other
// control codes.
std::string BytesOfTyped(char byte);

// What text from outside may put into a card box: the one place that decides,
// for a keystroke's text, an input method's commit, a paste, a drop and a
// screen reader's insertion alike. The text is composed first (Unicode NFC),
// so that a letter followed by a combining accent becomes the one accented
// letter Windows-1252 holds; every kind of line break becomes CR LF, a mark
// its lone CR or LF. A character that a set file then cannot store (one
// without a Windows-1252 byte, or the zero character) refuses the whole text.
struct BoxInput {
  std::string bytes;  // empty when refused
  // The characters refused, each once, in the order they came.
  std::vector<char32_t> refused;
  bool Accepted() const { return refused.empty(); }
};
BoxInput BytesFromInput(QStringView text);

// What the user is told when a paste or a drop is refused.
QString RefusedInputMessage(const std::vector<char32_t>& refused);

}  // namespace mnemora

#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// What text from outside may put into a card box: the one place that decides,
// for a keystroke's text, an input method's commit, a paste and a drop alike.
// The text is composed first (Unicode NFC), so that a letter followed by a
// combining accent becomes the one accented letter Windows-1252 holds, and
// every kind of line break becomes a break. A character that a set file then
// cannot store (one without a Windows-1252 byte, or the zero character)
// refuses the whole text.
struct BoxInput {
  // In the document's form; empty when refused.
  QString text;
  // The characters refused, each once, in the order they came.
  std::vector<char32_t> refused;
};
BoxInput BoxTextFromInput(QStringView text);

// What the user is told when a paste or a drop is refused.
QString RefusedInputMessage(const std::vector<char32_t>& refused);

// The clipboard's form of document text: breaks as "\n", the rest unchanged.
QString PasteFromBoxText(QStringView text);

}  // namespace mnemora

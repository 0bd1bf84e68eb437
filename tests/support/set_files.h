#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace mnemora::testing {

// An encoded line of exactly `length` bytes as a file may hold it: letters,
// "+" and escapes in the encoder's own form, now and then with lowercase
// digits, a bare blank or a bare accented byte, which decode too.
inline std::string EncodedLine(std::mt19937& random, std::size_t length) {
  static constexpr char kPlain[] = "abcXYZ019!$'()*-.@_";
  static constexpr char kHex[] = "0123456789ABCDEFabcdef";
  std::string line;
  line.reserve(length);
  while (line.size() < length) {
    const unsigned roll = random() % 20;
    if (roll < 6 && length - line.size() >= 3) {
      // An escape of a byte a card may hold: never "%00".
      const char high = kHex[random() % 22];
      const char low = kHex[random() % 22];
      line += '%';
      line += high;
      line += high == '0' && low == '0' ? '1' : low;
    } else if (roll < 9) {
      line += '+';
    } else if (roll == 9) {
      line += ' ';
    } else if (roll == 10) {
      line += '\xE9';
    } else {
      line += kPlain[random() % (sizeof kPlain - 1)];
    }
  }
  return line;
}

// The lines as a file's text, each ended by one of the three line ends (a lone
// CR only where no empty line follows, which its LF would end).
inline std::string FileOf(const std::vector<std::string>& lines, std::mt19937& random) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  std::string file;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool empty_next = i + 1 < lines.size() && lines[i + 1].empty();
    file += lines[i] + kEnds[random() % (empty_next ? 2 : 3)];
  }
  return file;
}

// The lines of a file's text by the rules alone: a line runs up to the next CR
// or LF; after it one CR is skipped if one follows, then one LF.
inline std::vector<std::string> LinesByTheRules(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    i = end;
    if (text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

struct SetFileCase {
  std::string name;
  std::string text;
};

// The edge cases of a set file: every kind of line end, lines of nothing, of
// blanks and of megabytes, and line ends that fall across the blocks in which
// a file is read and split.
inline std::vector<SetFileCase> EdgeSetFiles() {
  std::mt19937 random(41);
  const auto line = [&random](std::size_t length) { return EncodedLine(random, length); };
  constexpr std::size_t kReadStep = std::size_t{256} << 10;
  return {
      {"Empty", ""},
      {"OnlyCrLf", "\r\n"},
      {"OnlyLf", "\n"},
      {"OnlyCr", "\r"},
      {"CrLfEnds", "a+-%3D-+b\r\ncaf%E9+-%3D-+d\r\n"},
      {"LfEnds", "a+-%3D-+b\ncaf%E9+-%3D-+d\n"},
      {"CrEnds", "a+-%3D-+b\rcaf%E9+-%3D-+d\r"},
      {"LfCrCrCrLfLf", "a+-%3D-+b\n\rc+-%3D-+d\r\re+-%3D-+f\n\ng+-%3D-+h\r\n"},
      {"LastLineWithoutEnd", "a+-%3D-+b\r\nc+-%3D-+d"},
      {"BlankLines", "\r\n\r\na+-%3D-+b\r\n\r\n\r\nc+-%3D-+d\r\n\r\n"},
      {"LinesOfBlanks", "   \r\n+++\r\n \t+\r\na+-%3D-+b\r\n"},
      {"EmptyLineBeforeALongOne", "\r\n" + line(300000) + "+-%3D-+b\r\n"},
      // The CR is the 64th byte, the last of the first block split.
      {"CrLfAcrossTheFirstBlock", line(56) + "+-%3D-+\r\nc+-%3D-+d\r\n"},
      // The CR is the last byte of the first read, its LF the first of the next.
      {"CrLfAcrossAReadStep",
       line(kReadStep - 8) + "+-%3D-+\r\nc+-%3D-+d\r\n" + line(kReadStep) + "\r\n"},
      {"CrAtAReadStepThenAnEmptyLine", line(kReadStep - 8) + "+-%3D-+\r\n\nc+-%3D-+d\r\n"},
      {"LargestLines", "a+-%3D-+b\r\n" + line(std::size_t{3} << 20) + "+-%3D-+" +
                           line(std::size_t{1} << 20) + "\r\n" + line(kReadStep * 2 + 1)},
  };
}

}  // namespace mnemora::testing

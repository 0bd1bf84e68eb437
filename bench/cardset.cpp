#include "bench/cardset.h"

#include <random>
#include <string_view>

#include "cards/setfile.h"

namespace mnemora::bench {
namespace {

// Accented letters of Windows-1252: à á â ä ç è é ê ë î ï ñ ó ô ö ù ú û ü ß É.
constexpr std::string_view kAccented =
    "\xE0\xE1\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF1\xF3\xF4\xF6\xF9\xFA\xFB\xFC\xDF\xC9";
constexpr std::string_view kPunctuation = ",.?!;:'()";

class LineMaker {
 public:
  explicit LineMaker(std::uint32_t seed) : random_(seed) {}

  std::string Line() {
    const int length = Uniform(20, 80);
    const int front = Uniform(5, length - 10);
    std::string line = Side(front);
    line += " -=- ";
    line += Side(length - front - 5);
    return line;
  }

  std::string LongLine(std::size_t bytes, LongText text) {
    std::string line = Side(Uniform(5, 15));
    line += " -=- ";
    const std::size_t back = bytes > line.size() ? bytes - line.size() : 1;
    line += text == LongText::Words ? Side(back) : Run(back);
    return line;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::size_t Pick(std::size_t count) {
    return static_cast<std::size_t>(Uniform(0, static_cast<int>(count) - 1));
  }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }

  // Words up to exactly `size` bytes.
  std::string Side(std::size_t size) {
    std::string text;
    while (text.size() < size) {
      if (!text.empty()) text += Chance(1) ? "\r\n" : " ";
      const int word = Uniform(2, 10);
      for (int i = 0; i < word; ++i) text += Letter(i == 0);
      if (Chance(12)) text += kPunctuation[Pick(kPunctuation.size())];
    }
    text.resize(size);
    // A cut must not leave half a line break behind.
    if (text.back() == '\r') text.back() = 'e';
    return text;
  }

  // Letters, some of them accented, and nothing else.
  std::string Run(std::size_t size) {
    std::string text(size, ' ');
    for (char& c : text) c = Letter(false);
    return text;
  }

  char Letter(bool first) {
    if (Chance(6)) return kAccented[Pick(kAccented.size())];
    const char base = first && Chance(20) ? 'A' : 'a';
    return static_cast<char>(base + Uniform(0, 25));
  }

  std::mt19937 random_;
};

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) {
    file += EncodeSetLine(line);
    file += "\r\n";
  }
  return file;
}

}  // namespace

std::vector<std::string> RealisticCardLines(int cards, std::uint32_t seed) {
  LineMaker maker(seed);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(cards));
  for (int i = 0; i < cards; ++i) lines.push_back(maker.Line());
  return lines;
}

std::string RealisticSetFile(int cards, std::uint32_t seed) {
  return FileOf(RealisticCardLines(cards, seed));
}

std::vector<std::string> CardLinesOfFileSize(std::size_t bytes, std::uint32_t seed) {
  LineMaker maker(seed);
  std::vector<std::string> lines;
  std::size_t size = 0;
  while (size < bytes) {
    lines.push_back(maker.Line());
    size += EncodeSetLine(lines.back()).size() + 2;
  }
  return lines;
}

}  // namespace mnemora::bench

namespace mnemora::bench {

std::string SetFileOfSize(std::size_t bytes, std::uint32_t seed) {
  return FileOf(CardLinesOfFileSize(bytes, seed));
}

std::string LongCardLine(std::size_t bytes, LongText text, std::uint32_t seed) {
  return LineMaker(seed).LongLine(bytes, text);
}

std::string SetFileWithLongCards(int cards, std::size_t bytes, int long_cards) {
  std::vector<std::string> lines = RealisticCardLines(cards);
  // Two long cards, one of each kind, stand for all: they take long to make.
  const std::string encoded[] = {EncodeSetLine(LongCardLine(bytes, LongText::Words)),
                                 EncodeSetLine(LongCardLine(bytes, LongText::Unbroken))};
  const int first = (cards - long_cards) / 2;
  std::string file;
  for (int i = 0; i < cards; ++i) {
    const bool long_card = i >= first && i < first + long_cards;
    file += long_card ? encoded[i % 2] : EncodeSetLine(lines[static_cast<std::size_t>(i)]);
    file += "\r\n";
  }
  return file;
}

std::string OneLineSetFile(std::size_t bytes, LongText text) {
  std::string line = EncodeSetLine(LongCardLine(bytes, text));
  // Cut to size between escapes: what is left is still a card line.
  std::size_t end = bytes - 2;
  while (end > 2 && (line[end - 1] == '%' || line[end - 2] == '%')) --end;
  line.resize(end);
  return line + "\r\n";
}

}  // namespace mnemora::bench

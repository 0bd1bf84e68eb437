#include "editor/cardrules.h"

#include "cards/fast/pages.h"

namespace mnemora {
namespace {

constexpr std::string_view kSeparator = " -=- ";
// Only the middle of the separator marks where the back begins.
constexpr std::string_view kBackMark = "-=-";

}  // namespace

std::string ComposeCardLine(std::string_view front, std::string_view back) {
  std::string line;
  line.reserve(front.size() + kSeparator.size() + back.size());
  line.append(front).append(kSeparator).append(back);
  return line;
}

CardSides SplitCardLineForEditing(std::string_view line) {
  CardSides sides;
  // The back skips the mark and the one byte after it (the separator's blank);
  // without a mark it starts at the line's fourth byte.
  const std::size_t mark = line.find(kBackMark);
  const std::size_t back_start = (mark == std::string_view::npos ? 0 : mark + 1) + 3;
  if (back_start < line.size()) sides.back = CopyOfBytes(line.substr(back_start));
  const std::size_t separator = line.find(kSeparator);
  sides.front = CopyOfBytes(line.substr(0, separator));
  return sides;
}

QString ShownName(QStringView path) { return path.sliced(path.lastIndexOf(u'/') + 1).toString(); }

}  // namespace mnemora

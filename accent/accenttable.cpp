#include "accent/accenttable.h"

#include <array>
#include <string>

namespace mnemora {
namespace {

struct Group {
  int first;
  int last;
};

// The groups sit at fixed places: a new character in the table needs a new
// group here as well.
constexpr std::array<Group, 21> kGroups = {{
    {0, 6},   {7, 11},  {12, 16}, {17, 21}, {22, 26}, {27, 28}, {29, 30},
    {31, 37}, {38, 42}, {43, 47}, {48, 52}, {53, 57}, {58, 59}, {60, 61},
    {62, 63}, {64, 65}, {66, 67}, {68, 69}, {70, 71}, {72, 73}, {74, 74},
}};

// 74 characters and the NUL: a missing byte would otherwise be padded silently.
static_assert(std::char_traits<char>::length(AccentTable) == sizeof(AccentTable) - 1);

constexpr bool GroupsCoverTheTable() {
  int next = 0;
  for (const Group& g : kGroups) {
    if (g.first != next || g.last < g.first) return false;
    next = g.last + 1;
  }
  return next == static_cast<int>(sizeof(AccentTable));
}
static_assert(GroupsCoverTheTable());

const Group& GroupAt(int position) {
  for (const Group& g : kGroups) {
    if (position <= g.last) return g;
  }
  return kGroups.back();
}

}  // namespace

int FindAccentChar(char c) {
  // Lower-case letters live in the second half; everything else may be in
  // the first. The start changes only how far the search runs, never its result.
  const int start = static_cast<signed char>(c) > 'Z' ? 31 : 0;
  for (int i = start; i < static_cast<int>(sizeof(AccentTable)); ++i) {
    if (AccentTable[i] == c) return i;
  }
  return -1;
}

char CycleAccentChar(int c) {
  const char byte = static_cast<char>(c & 0xFF);
  const int position = FindAccentChar(byte);
  if (position < 0) return byte;
  const Group& group = GroupAt(position);
  return AccentTable[position == group.last ? group.first : position + 1];
}

}  // namespace mnemora

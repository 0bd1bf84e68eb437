#pragma once

#include <string_view>

namespace mnemora {

// Drops every byte of code 32 or below (blanks, line breaks, tabs, other control
// codes) from both ends. Bytes 128 to 255 are letters in Windows-1252, the
// no-break blank 160 among them, and stay.
inline std::string_view TrimText(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace mnemora

// Splitting a file's text into lines keeps every byte but the line ends, in
// order, and writing the lines back with CR LF gives a text that splits into
// the same lines again.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/setfile.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mnemora::fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = mnemora::SplitLines(text);

  std::string kept;
  for (const std::string& line : lines) {
    Check(line.find_first_of("\r\n") == std::string::npos, "no line holds a line end");
    kept += line;
  }
  std::string expected(text);
  std::erase_if(expected, [](char c) { return c == '\r' || c == '\n'; });
  Check(kept == expected, "every other byte is kept, in order");
  Check(lines.size() <= text.size(), "no more lines than bytes");

  const std::string joined = mnemora::JoinLines(lines);
  Check(mnemora::SplitLines(joined) == lines, "split after join gives the same lines");
  Check(mnemora::JoinLines(mnemora::SplitLines(joined)) == joined, "split then join is stable");
  return 0;
}

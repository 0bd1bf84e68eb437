#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mnemora::bench {

// Card lines as a user's set holds them: 20 to 80 bytes each, front " -=- "
// back, words of letters with some accented ones (Windows-1252), some
// punctuation, and now and then a line break inside a side. The same seed gives
// the same set, so every benchmark and driver measures the same bytes.
std::vector<std::string> RealisticCardLines(int cards, std::uint32_t seed = 1);

// The set file of those card lines, encoded, CR LF after every line.
std::string RealisticSetFile(int cards, std::uint32_t seed = 1);

// Card lines whose set file is at least `bytes` long.
std::vector<std::string> CardLinesOfFileSize(std::size_t bytes, std::uint32_t seed = 1);

}  // namespace mnemora::bench

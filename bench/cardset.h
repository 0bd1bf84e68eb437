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
// Their set file.
std::string SetFileOfSize(std::size_t bytes, std::uint32_t seed = 1);

// The back of a long card: words as a user types them (blanks, accented
// letters, punctuation, now and then a line break), or one unbroken run of
// letters, without a blank or a line break anywhere for a layout to break at.
enum class LongText { Words, Unbroken };

// A card line of `bytes` bytes: a short front, " -=- " and a long back.
std::string LongCardLine(std::size_t bytes, LongText text, std::uint32_t seed = 1);

// The set file of `cards` realistic card lines, of which the `long_cards` in
// the middle are card lines of `bytes` bytes, words and unbroken runs in turn.
std::string SetFileWithLongCards(int cards, std::size_t bytes, int long_cards);

// The set file of one long card line, `bytes` long with its line end.
std::string OneLineSetFile(std::size_t bytes, LongText text = LongText::Words);

}  // namespace mnemora::bench

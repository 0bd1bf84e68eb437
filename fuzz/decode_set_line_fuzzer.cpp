// Any line, however damaged, decodes to a text without a zero byte or to one of
// the three decoding errors naming the escape where it stands; and every text
// comes back from its encoding up to its first zero byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/errors.h"
#include "cards/setfile.h"
#include "cards/win1252.h"
#include "fuzz/check.h"

namespace mnemora::fuzz {
namespace {

constexpr std::string_view kShort = "Error decoding URL style (%XX) encoded string at position ";
constexpr std::string_view kInvalid = "Invalid URL encoded character (";
constexpr std::string_view kZero = "The escape %00 at position ";
constexpr std::string_view kZeroEnd = " stands for a zero byte, which no card can hold";

// The 1-based position in the message: the number after "position ".
std::size_t PositionIn(std::string_view message) {
  const std::size_t digits = message.rfind("position ") + 9;
  return std::stoul(std::string(message.substr(digits)));
}

void CheckError(std::string_view line, std::string_view message) {
  const std::size_t n = PositionIn(message);
  Check(n >= 1 && n <= line.size() && line[n - 1] == '%', "the position names a percent sign");
  if (message.starts_with(kShort)) {
    Check(n + 2 > line.size(), "a short escape runs into the end of the line");
  } else if (message.starts_with(kZero)) {
    Check(line.substr(n - 1, 3) == "%00", "the escape of a zero byte is %00");
    Check(message == std::string(kZero) + std::to_string(n) + std::string(kZeroEnd),
          "the message of an escaped zero byte");
  } else {
    Check(message.starts_with(kInvalid), "one of the two messages");
    const std::string escape = Win1252ToUtf8(line.substr(n - 1, 3));
    Check(message == std::string(kInvalid) + escape + ") at position " + std::to_string(n),
          "the message quotes the escape as it stands");
  }
}

void Decode(std::string_view line) {
  std::string text;
  try {
    text = DecodeSetLine(line);
  } catch (const DecodeError& e) {
    CheckError(line, e.what());
    return;
  }
  Check(text.size() <= line.size(), "decoding never lengthens a line");
  Check(text.empty() == line.empty(), "only the empty line decodes to nothing");
  Check(text.find('\0') == std::string::npos, "no line decodes to a zero byte");
  Check(DecodeSetLine(EncodeSetLine(text)) == text, "a decoded text survives its encoding");
}

void Encode(std::string_view input) {
  const std::string_view text = input.substr(0, input.find('\0'));
  const std::string encoded = EncodeSetLine(input);
  Check(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789!$'()*-.@_+%") == std::string::npos,
        "the encoding is plain ASCII of the unchanged set, + and %");
  Check(encoded.size() <= 3 * text.size(), "at most three bytes a byte");
  Check(DecodeSetLine(encoded) == text, "decode of encode is the text up to its first zero");
}

}  // namespace
}  // namespace mnemora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A line never holds a zero byte: reading refuses a file that holds one.
  mnemora::fuzz::Decode(input.substr(0, input.find('\0')));
  mnemora::fuzz::Encode(input);
  return 0;
}

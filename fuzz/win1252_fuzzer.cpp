// Every byte string reaches Qt and comes back unchanged, and every Qt text
// either converts to bytes that come back as the same text or is refused.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "platform/win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mnemora::fuzz::Check;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const QString text = mnemora::FromWin1252(bytes);
  Check(text.size() == static_cast<qsizetype>(size), "one character a byte");
  const std::optional<std::string> back = mnemora::ToWin1252(text);
  Check(back.has_value() && *back == bytes, "bytes to Qt and back are the same bytes");

  // The same input read as UTF-16, as a user might type or paste it.
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  const QString typed = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
  if (const std::optional<std::string> stored = mnemora::ToWin1252(typed)) {
    Check(mnemora::FromWin1252(*stored) == typed, "a text that converts comes back the same");
  } else {
    bool refusable = false;
    for (QChar c : typed) refusable = refusable || !mnemora::ToWin1252(c).has_value();
    Check(refusable, "a refused text holds a character without a byte");
  }
  return 0;
}

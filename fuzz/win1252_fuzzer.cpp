// Every byte string reaches Qt and comes back unchanged, and every Qt text
// either converts to bytes that come back as the same text or is refused. What
// a card box takes of typed, pasted or dropped text is bytes a set file can
// store, or nothing and the characters it cannot.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "cardbox/boxtext.h"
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

  const mnemora::BoxInput input = mnemora::BytesFromInput(typed);
  if (input.Accepted()) {
    Check(input.bytes.find('\0') == std::string::npos, "a box takes no zero byte");
    const mnemora::BoxInput again = mnemora::BytesFromInput(mnemora::ReadableText(input.bytes));
    Check(again.Accepted() && again.bytes == input.bytes,
          "what a box took, copied out and pasted back, is the same bytes");
  } else {
    Check(input.bytes.empty(), "a refused text puts nothing in");
    std::set<char32_t> unique(input.refused.begin(), input.refused.end());
    Check(unique.size() == input.refused.size(), "each refused character is named once");
    for (const char32_t code : input.refused) {
      const QString alone = QString::fromUcs4(&code, 1);
      Check(code == 0 || alone.size() != 1 || !mnemora::ToWin1252(alone[0]).has_value(),
            "a refused character has no byte");
    }
  }
  return 0;
}

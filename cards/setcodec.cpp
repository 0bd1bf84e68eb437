#include "cards/setcodec.h"

#include "cards/win1252.h"

#include "cards/fast/setcodec_kernels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mnemora::codec {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// How every byte is written: one or three characters, always copied as four
// bytes so the encoding loop has no branch.
struct Escape {
  std::array<char, 3> text;
  std::uint8_t size;
};

constexpr bool Unchanged(int b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '!' ||
         b == '$' || b == '\'' || b == '(' || b == ')' || b == '*' || b == '-' || b == '.' ||
         b == '@' || b == '_';
}

constexpr std::array<Escape, 256> MakeEscapes() {
  std::array<Escape, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (Unchanged(b)) {
      table[b] = {{static_cast<char>(b), 0, 0}, 1};
    } else if (b == ' ') {
      table[b] = {{'+', 0, 0}, 1};
    } else {
      table[b] = {{'%', kHexDigits[b >> 4], kHexDigits[b & 15]}, 3};
    }
  }
  return table;
}

constexpr std::array<Escape, 256> kEscapes = MakeEscapes();

constexpr std::uint8_t kNotHex = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeHexValues() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = b >= '0' && b <= '9'   ? b - '0'
               : b >= 'A' && b <= 'F' ? b - 'A' + 10
               : b >= 'a' && b <= 'f' ? b - 'a' + 10
                                      : kNotHex;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kHexValues = MakeHexValues();

std::uint8_t HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }
bool IsHex(char c) { return HexValue(c) != kNotHex; }

// The byte of an escape whose two digits are known to be hex.
char EscapedByte(const char* percent) {
  return static_cast<char>(HexValue(percent[1]) << 4 | HexValue(percent[2]));
}

char PlainByte(char c) { return c == '+' ? ' ' : c; }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

#if defined(__SSE2__)

__m128i Bytes(char c) { return _mm_set1_epi8(c); }

unsigned MaskOf(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, Bytes(c))));
}

#endif

}  // namespace

char* Encode(std::string_view text, char* out) {
  const std::size_t size = std::min(text.size(), text.find('\0'));
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < size; ++i) {
    const Escape& escape = kEscapes[p[i]];
    std::memcpy(out, &escape, sizeof escape);
    out += escape.size;
  }
  return out;
}

std::optional<DecodeFault> FindDecodeFault(std::string_view encoded) {
  const std::size_t n = encoded.size();
  for (std::size_t i = encoded.find('%'); i < n; i = encoded.find('%', i)) {
    if (i + 1 < n && encoded[i + 1] == '%') {
      i += 2;
    } else if (i + 2 >= n) {
      return DecodeFault{i, DecodeFault::Kind::Truncated};
    } else if (!IsHex(encoded[i + 1]) || !IsHex(encoded[i + 2])) {
      return DecodeFault{i, DecodeFault::Kind::NotHex};
    } else if (encoded[i + 1] == '0' && encoded[i + 2] == '0') {
      return DecodeFault{i, DecodeFault::Kind::ZeroByte};
    } else {
      i += 3;
    }
  }
  return std::nullopt;
}

std::string DecodeFaultMessage(std::string_view encoded, DecodeFault fault) {
  const std::string position = std::to_string(fault.position + 1);
  switch (fault.kind) {
    case DecodeFault::Kind::Truncated:
      return "Error decoding URL style (%XX) encoded string at position " + position;
    case DecodeFault::Kind::ZeroByte:
      return "The escape %00 at position " + position +
             " stands for a zero byte, which no card can hold";
    case DecodeFault::Kind::NotHex:
      break;
  }
  // The escape as it stands in the line, whose bytes may be any of the card's
  // own characters.
  return "Invalid URL encoded character (" + Win1252ToUtf8(encoded.substr(fault.position, 3)) +
         ") at position " + position;
}

char* DecodeChecked(std::string_view encoded, char* out) {
  const char* r = encoded.data();
  const char* const end = r + encoded.size();
  while (r < end) {
    if (*r != '%') {
      *out++ = PlainByte(*r++);
    } else if (r[1] == '%') {
      *out++ = '%';
      r += 2;
    } else {
      *out++ = EscapedByte(r);
      r += 3;
    }
  }
  return out;
}

// Whether every "%" in the text has two hex digits after it, inside the text,
// and none of them is "%00".
bool EscapesArePlain(std::string_view text) {
  // From one "%" to the next by memchr, whose vector loop passes over the
  // plain bytes between: a byte-at-a-time walk cost two thirds of the open of
  // a set of one long line.
  const char* p = text.data();
  const char* const end = p + text.size();
  while ((p = static_cast<const char*>(std::memchr(p, '%', static_cast<std::size_t>(end - p))))) {
    if (end - p < 3 || !IsHex(p[1]) || !IsHex(p[2]) || (p[1] == '0' && p[2] == '0')) return false;
    p += 3;
  }
  return true;
}

Kernel FastestKernel() {
#if defined(__x86_64__)
  static const Kernel kernel = x86::Supported() ? Kernel::Vector : Kernel::Portable;
  return kernel;
#else
  return Kernel::Portable;
#endif
}

namespace {

Kernel& Chosen() {
  static Kernel kernel = FastestKernel();
  return kernel;
}

}  // namespace

Kernel CurrentKernel() { return Chosen(); }

KernelChoice::KernelChoice(Kernel kernel) : previous_(Chosen()) {
  Chosen() = kernel == Kernel::Vector ? FastestKernel() : kernel;
}

KernelChoice::~KernelChoice() { Chosen() = previous_; }

char* EncodeLines(std::span<const std::string_view> lines, std::string_view after, char* out,
                  std::string_view* placed, Kernel kernel) {
#if defined(__x86_64__)
  if (kernel == Kernel::Vector) return x86::EncodeLines(lines, after, out, placed);
#endif
  (void)kernel;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    char* end = Encode(lines[i], out);
    if (placed != nullptr) placed[i] = {out, static_cast<std::size_t>(end - out)};
    std::memcpy(end, after.data(), after.size());
    out = end + after.size();
  }
  return out;
}

void DecodeScratch::Fit(std::size_t size) {
  // A run of one empty line has no bytes, but the kernel still notes where its
  // block's output starts.
  if (text_ != nullptr && size <= room_) return;
  // The kernels write up to a vector's width past the decoded text.
  text_ = std::make_unique_for_overwrite<char[]>(size + kDecodeBlock);
  places_ = std::make_unique_for_overwrite<BlockPlace[]>(size / kDecodeBlock + 2);
  room_ = size;
}

namespace {

// A line longer than this is decoded a piece at a time where it stands: the
// scratch then stays the size of a piece, where a line of 100 MB took 125 MB
// more memory, every page of it touched for the first time.
constexpr std::size_t kLongLine = std::size_t{128} << 10;

bool DecodeLongLine(std::string_view& line, DecodeScratch& scratch, Kernel kernel) {
  // Checked whole before any piece changes, so that a fault leaves it as read.
  if (!EscapesArePlain(line)) return false;
  char* const start = const_cast<char*>(line.data());
  char* out = start;
  std::size_t from = 0;
  while (from < line.size()) {
    std::size_t to = std::min(line.size(), from + kLongLine);
    // Only a "%" starts an escape: a piece ends after its two digits.
    while (to < line.size() && (line[to - 1] == '%' || line[to - 2] == '%')) --to;
    const std::string_view piece(start + from, to - from);
#if defined(__x86_64__)
    if (kernel == Kernel::Vector) {
      out = x86::DecodePlain(piece, scratch, out);
      from = to;
      continue;
    }
#endif
    (void)kernel;
    out = DecodeChecked(piece, out);
    from = to;
  }
  if (out < start + line.size()) *out = '\n';
  line = {start, static_cast<std::size_t>(out - start)};
  return true;
}

}  // namespace

bool DecodeAdjacent(std::span<std::string_view> lines, DecodeScratch& scratch, Kernel kernel) {
  if (lines.empty()) return true;
  const char* start = lines.front().data();
  const std::size_t size =
      static_cast<std::size_t>(lines.back().data() + lines.back().size() - start);
  if (lines.size() == 1 && size > kLongLine) return DecodeLongLine(lines.front(), scratch, kernel);
#if defined(__x86_64__)
  // The kernel counts in 32 bits; a run that long is one line anyway.
  if (kernel == Kernel::Vector && size < (std::size_t{1} << 32) - 64) {
    return x86::DecodeAdjacent(lines, scratch);
  }
#endif
  if (!EscapesArePlain({start, size})) return false;
  // Each line goes where the one before ended, with the line end between.
  char* out = const_cast<char*>(start);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const char* old_end = lines[i].data() + lines[i].size();
    char* end = DecodeChecked(lines[i], out);
    lines[i] = {out, static_cast<std::size_t>(end - out)};
    out = end;
    const char* next = i + 1 < lines.size() ? lines[i + 1].data() : old_end;
    while (old_end < next) *out++ = *old_end++;
  }
  if (out < start + size) *out = '\n';
  return true;
}

std::size_t AdjacentLines(std::span<const std::string_view> lines, std::size_t max_bytes) {
  if (lines.empty()) return 0;
  const auto first = reinterpret_cast<std::uintptr_t>(lines.front().data());
  std::size_t n = 1;
  for (; n < lines.size(); ++n) {
    const char* previous_end = lines[n - 1].data() + lines[n - 1].size();
    const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(lines[n].data());
    const std::uintptr_t gap = next - reinterpret_cast<std::uintptr_t>(previous_end);
    if (gap < 1 || gap > 2) break;
    // Only now is it known that the bytes between are there to read.
    if (!IsLineEnd(previous_end[0]) || !IsLineEnd(previous_end[gap - 1])) break;
    if (next + lines[n].size() - first > max_bytes) break;
  }
  return n;
}

std::size_t LinesWithin(std::span<const std::string_view> lines, std::size_t max_bytes) {
  if (lines.empty()) return 0;
  const auto limit = reinterpret_cast<std::uintptr_t>(lines.front().data()) + max_bytes;
  const auto ends_within = [limit](std::string_view line) {
    return reinterpret_cast<std::uintptr_t>(line.data() + line.size()) <= limit;
  };
  const auto after = std::partition_point(lines.begin() + 1, lines.end(), ends_within);
  return static_cast<std::size_t>(after - lines.begin());
}

inline void LineSplitter::LineEnd(const char* at, const char* to) {
  lines_.emplace_back(start_, static_cast<std::size_t>(at - start_));
  start_ = at + 1;
  if (*at != '\r') return;
  if (start_ == to) {
    after_cr_ = true;
  } else if (*start_ == '\n') {
    ++start_;
  }
}

void LineSplitter::Split(const char* from, const char* to) {
  if (start_ == nullptr) start_ = from;
  if (from == to) return;
  // Bit 0: the byte before the next one looked at is a CR, so an LF there ends no line.
  std::uint64_t cr_before = after_cr_ ? 1 : 0;
  if (after_cr_ && *from == '\n') start_ = from + 1;
  after_cr_ = false;
  const char* p = from;
#if defined(__SSE2__)
  // Sixty-four bytes at a time: a line end or two in each.
  for (; kernel_ == Kernel::Vector && to - p >= 64; p += 64) {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      cr |= std::uint64_t{MaskOf(v, '\r')} << (16 * i);
      lf |= std::uint64_t{MaskOf(v, '\n')} << (16 * i);
    }
    std::uint64_t ends = cr | (lf & ~(cr << 1 | cr_before));
    cr_before = cr >> 63;
    for (; ends != 0; ends &= ends - 1) LineEnd(p + __builtin_ctzll(ends), to);
  }
#endif
  for (; p < to; ++p) {
    if (*p == '\r' || (*p == '\n' && (p == from ? cr_before == 0 : p[-1] != '\r'))) {
      LineEnd(p, to);
    }
  }
}

void LineSplitter::Finish(const char* end) {
  if (start_ != nullptr && start_ < end)
    lines_.emplace_back(start_, static_cast<std::size_t>(end - start_));
}

void SplitLineViews(std::string_view text, TextViews& lines, Kernel kernel) {
  LineSplitter splitter(lines, kernel);
  splitter.Split(text.data(), text.data() + text.size());
  splitter.Finish(text.data() + text.size());
}

}  // namespace mnemora::codec

// The vector kernels of the set file codec for x86-64 processors with AVX2
// (Intel from 2013, AMD from 2015 on); the program checks at run time and
// otherwise takes the portable loops.
#include "cards/fast/setcodec_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <cstring>

#define MNEMORA_VECTOR __attribute__((target("avx2,popcnt")))

namespace mnemora::codec::x86 {
namespace {

constexpr std::size_t kBlock = kDecodeBlock;

// For every 8-bit mask, the positions of its set bits in order: the shuffle
// that packs the bytes to keep to the front of an 8-byte half.
struct PackTable {
  std::array<std::array<std::uint8_t, 8>, 256> low;
  std::array<std::array<std::uint8_t, 8>, 256> high;
};

constexpr PackTable MakePackTable() {
  PackTable table{};
  for (int mask = 0; mask < 256; ++mask) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if ((mask >> bit & 1) != 0) {
        table.low[mask][n] = static_cast<std::uint8_t>(bit);
        table.high[mask][n] = static_cast<std::uint8_t>(bit + 8);
        ++n;
      }
    }
  }
  return table;
}

constexpr PackTable kPack = MakePackTable();

MNEMORA_VECTOR __m256i Load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

MNEMORA_VECTOR __m256i Bytes(char c) { return _mm256_set1_epi8(c); }

MNEMORA_VECTOR __m256i Table(const std::uint8_t (&bytes)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// The value of every byte as a hex digit, or 0x80 for a byte that is none.
MNEMORA_VECTOR __m256i HexValues(__m256i v) {
  // By the high half of the byte: 1 for the digits' row, 2 for the letters'.
  static constexpr std::uint8_t kRow[16] = {0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // By the low half: 1 where the digits' row holds a digit, 2 where the letters' a letter.
  static constexpr std::uint8_t kColumn[16] = {1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  static constexpr std::uint8_t kAdd[16] = {0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), Bytes(0x0F));
  const __m256i low = _mm256_and_si256(v, Bytes(0x0F));
  const __m256i row = _mm256_shuffle_epi8(Table(kRow), high);
  const __m256i column = _mm256_shuffle_epi8(Table(kColumn), low);
  const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, column), _mm256_setzero_si256());
  const __m256i value = _mm256_add_epi8(low, _mm256_shuffle_epi8(Table(kAdd), high));
  return _mm256_or_si256(value, _mm256_and_si256(none, Bytes(static_cast<char>(0x80))));
}

// The bytes of `v` from `shift` (1 or 2) on, followed by those of `next`.
template <int shift>
MNEMORA_VECTOR __m256i ShiftIn(__m256i v, __m256i next) {
  return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, next, 0x21), v, shift);
}

MNEMORA_VECTOR __m128i PackIndices(unsigned low_mask, unsigned high_mask) {
  return _mm_unpacklo_epi64(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.low[low_mask].data())),
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.high[high_mask].data())));
}

// Writes the bytes of `v` that `keep` marks, in order, at `w`; returns the end.
MNEMORA_VECTOR char* Pack(__m256i v, std::uint32_t keep, char* w) {
  const __m256i indices = _mm256_set_m128i(PackIndices(keep >> 16 & 0xFF, keep >> 24),
                                           PackIndices(keep & 0xFF, keep >> 8 & 0xFF));
  const __m256i packed = _mm256_shuffle_epi8(v, indices);
  const __m128i first = _mm256_castsi256_si128(packed);
  const __m128i second = _mm256_extracti128_si256(packed, 1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), first);
  w += _mm_popcnt_u32(keep & 0xFF);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_unpackhi_epi64(first, first));
  w += _mm_popcnt_u32(keep >> 8 & 0xFF);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), second);
  w += _mm_popcnt_u32(keep >> 16 & 0xFF);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_unpackhi_epi64(second, second));
  return w + _mm_popcnt_u32(keep >> 24);
}

// Decodes the run [start, end) to `out`, noting for every block of the run
// where its output starts and which of its bytes it keeps. Returns false, with
// `out` spoilt and the run untouched, at any escape that is not plain or that
// stands for a zero byte.
MNEMORA_VECTOR bool DecodeToScratch(const char* start, const char* end, char* out,
                                    BlockPlace* places, std::size_t* out_size) {
  const char* r = start;
  char* w = out;
  std::uint32_t carry = 0;  // the digits of an escape that began in the block before
  std::uint32_t bad = 0;
  __m256i values = HexValues(Load(r));
  for (; r < end; r += kBlock, ++places) {
    const __m256i v = Load(r);
    const __m256i next_values = HexValues(Load(r + kBlock));
    const __m256i first_digit = ShiftIn<1>(values, next_values);
    const __m256i second_digit = ShiftIn<2>(values, next_values);
    values = next_values;

    const std::uint32_t inside = end - r >= static_cast<std::ptrdiff_t>(kBlock)
                                     ? ~std::uint32_t{0}
                                     : (std::uint32_t{1} << (end - r)) - 1;
    const __m256i is_percent = _mm256_cmpeq_epi8(v, Bytes('%'));
    const std::uint32_t escapes =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(is_percent)) & inside;
    const std::uint32_t digits = escapes << 1 | escapes << 2 | carry;
    carry = escapes >> 31 | escapes >> 30;
    // A digit that is none, or that lies past the run, spoils the run.
    bad |= static_cast<std::uint32_t>(
               _mm256_movemask_epi8(_mm256_or_si256(first_digit, second_digit))) &
           escapes;
    bad |= digits & ~inside;

    const __m256i byte =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(first_digit, Bytes(0x0F)), 4),
                        _mm256_and_si256(second_digit, Bytes(0x0F)));
    bad |= static_cast<std::uint32_t>(
               _mm256_movemask_epi8(_mm256_cmpeq_epi8(byte, _mm256_setzero_si256()))) &
           escapes;
    const __m256i plain =
        _mm256_xor_si256(v, _mm256_and_si256(_mm256_cmpeq_epi8(v, Bytes('+')), Bytes('+' ^ ' ')));
    const __m256i decoded = _mm256_blendv_epi8(plain, byte, is_percent);

    const std::uint32_t keep = ~digits & inside;
    places->out = static_cast<std::uint32_t>(w - out);
    places->keep = keep;
    w = Pack(decoded, keep, w);
  }
  places->out = static_cast<std::uint32_t>(w - out);
  places->keep = 0;
  *out_size = static_cast<std::size_t>(w - out);
  return (bad | carry) == 0;
}

// Where a place in the run lands in its output.
MNEMORA_VECTOR std::size_t OutputOffset(const BlockPlace* places, std::size_t offset) {
  const BlockPlace& place = places[offset / kBlock];
  const std::uint32_t before = (std::uint32_t{1} << (offset % kBlock)) - 1;
  return place.out + static_cast<std::size_t>(_mm_popcnt_u32(place.keep & before));
}

// Bit r (for the rows 2 to 7 of the byte table) set where the low half of a
// byte completes a byte that is written as one character: a letter, a digit,
// one of !$'()*-.@_ or the blank.
struct OneCharTable {
  std::uint8_t row[16];
  std::uint8_t column[16];
};

constexpr OneCharTable MakeOneCharTable() {
  OneCharTable table{};
  for (int high = 2; high <= 7; ++high)
    table.row[high] = static_cast<std::uint8_t>(1 << (high - 2));
  for (int b = 0x20; b < 0x80; ++b) {
    const bool one_char = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == ' ' || b == '!' || b == '$' || b == '\'' ||
                          b == '(' || b == ')' || b == '*' || b == '-' || b == '.' || b == '@' ||
                          b == '_';
    if (one_char) table.column[b & 15] |= table.row[b >> 4];
  }
  return table;
}

constexpr OneCharTable kOneChar = MakeOneCharTable();

// For four bytes and the mask of those among them that are escaped: the
// shuffle that writes them from a vector holding the four bytes as written
// alone, their high hex digits, their low hex digits and four "%".
struct ExpandTable {
  std::array<std::array<std::uint8_t, 16>, 16> shuffle;
  std::array<std::uint8_t, 16> size;
};

constexpr ExpandTable MakeExpandTable() {
  ExpandTable table{};
  for (int mask = 0; mask < 16; ++mask) {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      if ((mask >> i & 1) != 0) {
        table.shuffle[mask][n++] = 12;
        table.shuffle[mask][n++] = static_cast<std::uint8_t>(4 + i);
        table.shuffle[mask][n++] = static_cast<std::uint8_t>(8 + i);
      } else {
        table.shuffle[mask][n++] = static_cast<std::uint8_t>(i);
      }
    }
    table.size[mask] = static_cast<std::uint8_t>(n);
  }
  return table;
}

constexpr ExpandTable kExpand = MakeExpandTable();

MNEMORA_VECTOR __m128i Bytes16(char c) { return _mm_set1_epi8(static_cast<char>(c)); }

MNEMORA_VECTOR __m128i Table16(const std::uint8_t (&bytes)[16]) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Writes one group of four bytes from `sources` (the four as written alone,
// their high digits, their low digits, four "%") and returns the end.
MNEMORA_VECTOR char* StoreGroup(__m128i sources, unsigned group_mask, char* out) {
  const __m128i indices =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kExpand.shuffle[group_mask].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(sources, indices));
  return out + kExpand.size[group_mask];
}

// The encoder's chunk: 16 bytes a round. This Zen and its kin run a 256-bit
// operation as two 128-bit halves, and the work of moving the upper half's
// groups out of their lane cost more than the halves saved: the same loop on
// 16 bytes encodes about a fifth faster.
constexpr std::size_t kEncodeChunk = 16;

// Writes the encoding of the text, reading up to a chunk past it and writing
// up to kEncodeOverrun bytes past the encoding; returns its end.
MNEMORA_VECTOR inline __attribute__((always_inline)) char* EncodeText(std::string_view text,
                                                                      char* out) {
  static constexpr std::uint8_t kHex[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  const __m128i row_table = Table16(kOneChar.row);
  const __m128i column_table = Table16(kOneChar.column);
  const __m128i hex = Table16(kHex);
  const char* p = text.data();
  std::size_t left = text.size();
  for (;;) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned inside = left >= kEncodeChunk ? 0xFFFFu : (1u << left) - 1;
    const unsigned zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & inside;
    // The text ends at its first zero byte.
    if (zeros != 0) inside = (zeros & -zeros) - 1;

    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), Bytes16(0x0F));
    const __m128i low = _mm_and_si128(v, Bytes16(0x0F));
    const __m128i one_char =
        _mm_and_si128(_mm_shuffle_epi8(row_table, high), _mm_shuffle_epi8(column_table, low));
    const unsigned escaped =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(one_char, _mm_setzero_si128()))) &
        inside;

    const __m128i alone =
        _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, Bytes16(' ')), Bytes16(' ' ^ '+')));
    const __m128i high_digit = _mm_shuffle_epi8(hex, high);
    const __m128i low_digit = _mm_shuffle_epi8(hex, low);
    // Groups of four bytes, each as its bytes alone, high digits, low digits and "%".
    const __m128i alone_high_lo = _mm_unpacklo_epi32(alone, high_digit);
    const __m128i alone_high_hi = _mm_unpackhi_epi32(alone, high_digit);
    const __m128i low_percent_lo = _mm_unpacklo_epi32(low_digit, Bytes16('%'));
    const __m128i low_percent_hi = _mm_unpackhi_epi32(low_digit, Bytes16('%'));
    char* w = out;
    w = StoreGroup(_mm_unpacklo_epi64(alone_high_lo, low_percent_lo), escaped & 15, w);
    w = StoreGroup(_mm_unpackhi_epi64(alone_high_lo, low_percent_lo), escaped >> 4 & 15, w);
    w = StoreGroup(_mm_unpacklo_epi64(alone_high_hi, low_percent_hi), escaped >> 8 & 15, w);
    StoreGroup(_mm_unpackhi_epi64(alone_high_hi, low_percent_hi), escaped >> 12, w);
    // Bytes past the text were written as one character each, behind the rest.
    out += _mm_popcnt_u32(inside) + 2 * _mm_popcnt_u32(escaped);
    if (zeros != 0 || left <= kEncodeChunk) return out;
    p += kEncodeChunk;
    left -= kEncodeChunk;
  }
}

}  // namespace

MNEMORA_VECTOR char* EncodeLines(std::span<const std::string_view> lines, std::string_view after,
                                 char* out, std::string_view* placed) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    char* end = EncodeText(lines[i], out);
    if (placed != nullptr) placed[i] = {out, static_cast<std::size_t>(end - out)};
    std::memcpy(end, after.data(), after.size());
    out = end + after.size();
  }
  return out;
}

bool Supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

MNEMORA_VECTOR bool DecodeAdjacent(std::span<std::string_view> lines, DecodeScratch& scratch) {
  char* const start = const_cast<char*>(lines.front().data());
  const char* const end = lines.back().data() + lines.back().size();
  const std::size_t size = static_cast<std::size_t>(end - start);
  scratch.Fit(size);
  std::size_t out_size = 0;
  if (!DecodeToScratch(start, end, scratch.Text(), scratch.Places(), &out_size)) return false;
  // A line end is a place between escapes, so it maps exactly; the line ends
  // between the lines pass unchanged.
  std::size_t from = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const char* old_end = lines[i].data() + lines[i].size();
    const std::size_t to =
        OutputOffset(scratch.Places(), static_cast<std::size_t>(old_end - start));
    const std::size_t gap =
        i + 1 < lines.size() ? static_cast<std::size_t>(lines[i + 1].data() - old_end) : 0;
    lines[i] = {start + from, to - from};
    from = to + gap;
  }
  std::memcpy(start, scratch.Text(), out_size);
  // The last line keeps a line end behind it, as every line does.
  if (out_size < size) start[out_size] = '\n';
  return true;
}

MNEMORA_VECTOR char* DecodePlain(std::string_view text, DecodeScratch& scratch, char* out) {
  scratch.Fit(text.size());
  std::size_t out_size = 0;
  DecodeToScratch(text.data(), text.data() + text.size(), scratch.Text(), scratch.Places(),
                  &out_size);
  std::memmove(out, scratch.Text(), out_size);
  return out + out_size;
}

}  // namespace mnemora::codec::x86

#endif

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cards/fast/textarena.h"

// The inner loops of the set file codec, shared by the one-line functions, the
// whole-list functions and the reading and writing of set files.
namespace mnemora::codec {

// Which loops do the work: the portable ones, plain C++ that any processor
// runs, or the vector ones where the processor has them. Both give the same
// results, and the tests hold every path to it.
enum class Kernel { Portable, Vector };
// The fastest kernel this processor runs.
Kernel FastestKernel();
// The kernel that reading, splitting, decoding and encoding use unless they are
// given one: FastestKernel(), unless a KernelChoice chose the other.
Kernel CurrentKernel();

// While it lives, every path of the codec runs on `kernel`, as it would on a
// processor whose fastest kernel that is; the vector kernel only where this
// processor runs it. The tests run each path so on both kernels and compare.
class KernelChoice {
 public:
  explicit KernelChoice(Kernel kernel);
  ~KernelChoice();
  KernelChoice(const KernelChoice&) = delete;
  KernelChoice& operator=(const KernelChoice&) = delete;

 private:
  Kernel previous_;
};

// How far past the end of an encoding an encoder may write.
inline constexpr std::size_t kEncodeOverrun = 128;
// The room an encoder needs for `size` bytes of text.
constexpr std::size_t EncodedRoom(std::size_t size) { return 3 * size + kEncodeOverrun; }

// Writes the encoding of the text, up to its first zero byte, at `out` and
// returns its end; reads nothing past the text.
char* Encode(std::string_view text, char* out);

// Encodes lines one after another at `out`, each followed by `after`, and
// returns the end; may read as far as TextArena::kSlack bytes past each line, as
// the texts a LineList stores allow. With `placed`, placed[i] becomes the view
// of line i's encoding (`placed` may be where `lines` are).
char* EncodeLines(std::span<const std::string_view> lines, std::string_view after, char* out,
                  std::string_view* placed = nullptr, Kernel kernel = CurrentKernel());

// A malformed escape: where its "%" stands in the encoded line, counted from 0,
// and what is wrong with it. "%00" is well formed, but no card holds the zero
// byte it stands for and no set file the program writes holds it.
struct DecodeFault {
  enum class Kind {
    Truncated,  // the line ends before its two characters
    NotHex,     // its two characters are not both hex digits
    ZeroByte    // it stands for a zero byte
  };
  std::size_t position;
  Kind kind;
};

// The first malformed escape of an encoded line, if there is one.
std::optional<DecodeFault> FindDecodeFault(std::string_view encoded);
// The message of the DecodeError for that escape.
std::string DecodeFaultMessage(std::string_view encoded, DecodeFault fault);
// Decodes a line that has no fault to `out`, which may be where the line stands
// (the decoded text is never longer), and returns the end of the decoded text.
char* DecodeChecked(std::string_view encoded, char* out);

// The vector kernel decodes a run in blocks of this many bytes; for each it
// notes where the block's output starts and which of its bytes it keeps.
inline constexpr std::size_t kDecodeBlock = 32;
struct BlockPlace {
  std::uint32_t out;
  std::uint32_t keep;
};

// The memory that decoding a run needs besides the run, kept from run to run.
class DecodeScratch {
 public:
  // Room for a run of `size` bytes.
  void Fit(std::size_t size);
  char* Text() { return text_.get(); }
  BlockPlace* Places() { return places_.get(); }

 private:
  std::unique_ptr<char[]> text_;
  std::unique_ptr<BlockPlace[]> places_;
  std::size_t room_ = 0;
};

// Decodes lines that follow each other in memory, each ended by one or two CR
// or LF bytes that belong to no line (see AdjacentLines), as one stretch of
// text. The decoded lines may move towards the start of that stretch, each
// still followed by a line end, and `lines` gets their new places; nothing else
// may view that text. Returns false and changes nothing unless every "%" in the
// lines is followed by two hex digits in the same line, other than "00"; "%%"
// goes that way too.
bool DecodeAdjacent(std::span<std::string_view> lines, DecodeScratch& scratch,
                    Kernel kernel = CurrentKernel());

// How many of the lines, from the first on, DecodeAdjacent may take: they
// follow each other as it needs and span at most `max_bytes` (at least one line).
std::size_t AdjacentLines(std::span<const std::string_view> lines, std::size_t max_bytes);
// The same for lines known to follow each other so, found without reading them all.
std::size_t LinesWithin(std::span<const std::string_view> lines, std::size_t max_bytes);

// Splits a file's text into line views as its bytes arrive: CR LF, a lone LF
// and a lone CR each end one line, and a line end at the very end starts no
// further line.
class LineSplitter {
 public:
  explicit LineSplitter(TextViews& lines, Kernel kernel = CurrentKernel())
      : lines_(lines), kernel_(kernel) {}

  // Splits the bytes [from, to), which follow those split before.
  void Split(const char* from, const char* to);
  // The text ends at `end`: a last line without a line end is a line too.
  void Finish(const char* end);

 private:
  void LineEnd(const char* at, const char* to);

  TextViews& lines_;
  Kernel kernel_;
  const char* start_ = nullptr;
  // The bytes split so far end in a CR that ended a line: an LF next belongs to it.
  bool after_cr_ = false;
};

// Appends a view of every line of the text.
void SplitLineViews(std::string_view text, TextViews& lines, Kernel kernel = CurrentKernel());

}  // namespace mnemora::codec

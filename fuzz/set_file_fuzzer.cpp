// A whole set file read, split, decoded and encoded again, once on the portable
// and once on the vector kernel: both must give the same lines, the same error
// and the same encodings, and those the one-line functions give.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/errors.h"
#include "cards/linelist.h"
#include "cards/setcodec.h"
#include "cards/setfile.h"
#include "fuzz/check.h"

namespace mnemora::fuzz {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const LineList& list) { return {list.Texts().begin(), list.Texts().end()}; }

struct Outcome {
  Lines split;
  std::string read_error;
  Lines read;
  std::string decode_error;
  Lines decoded;
  Lines decoded_added;
  Lines encoded;
  bool operator==(const Outcome&) const = default;
};

std::string Decode(LineList& list, Lines& decoded) {
  try {
    DecodeSetLines(list);
  } catch (const DecodeError& e) {
    return e.what();
  }
  decoded = LinesOf(list);
  return {};
}

// The file lives in memory: a real file's path without a disk.
const std::string& FileWith(std::string_view text) {
  static const int fd = ::memfd_create("set.qcd", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  Check(fd >= 0 && ::ftruncate(fd, 0) == 0, "the file in memory can be emptied");
  Check(::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()),
        "the file in memory takes the text");
  return path;
}

Outcome Run(std::string_view text, const std::string& path, codec::Kernel kernel) {
  const codec::KernelChoice choice(kernel);
  Outcome outcome;
  outcome.split = SplitLines(text);
  LineList list;
  try {
    list.LoadFromFile(path);
  } catch (const FileError& e) {
    outcome.read_error = e.what();
    return outcome;
  }
  outcome.read = LinesOf(list);
  LineList added;
  for (const std::string& line : outcome.read) added.Add(line);
  outcome.decode_error = Decode(list, outcome.decoded);
  Check(Decode(added, outcome.decoded_added) == outcome.decode_error,
        "lines as read and as added fail alike");
  if (!outcome.decode_error.empty()) return outcome;
  EncodeSetLines(list);
  outcome.encoded = LinesOf(list);
  return outcome;
}

void CheckAgainstOneLineFunctions(std::string_view text, const Outcome& outcome) {
  const bool zero = text.find('\0') != std::string_view::npos;
  Check(outcome.read_error.empty() != zero, "only a file with a zero byte is refused");
  Check(!zero || outcome.read_error.starts_with("Not a set file: it holds a zero byte"),
        "the refusal says why");
  if (zero) return;
  Check(outcome.read == SplitLines(text), "reading splits the text");
  if (!outcome.decode_error.empty()) return;
  Check(outcome.decoded == outcome.decoded_added, "lines as read and as added decode alike");
  Check(outcome.decoded.size() == outcome.read.size(), "every line is decoded");
  for (std::size_t i = 0; i < outcome.read.size(); ++i) {
    Check(outcome.decoded[i] == DecodeSetLine(outcome.read[i]), "a line decodes as alone");
    Check(outcome.encoded[i] == EncodeSetLine(outcome.decoded[i]), "a line encodes as alone");
  }
}

}  // namespace
}  // namespace mnemora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mnemora;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string& path = fuzz::FileWith(text);
  const fuzz::Outcome portable = fuzz::Run(text, path, codec::Kernel::Portable);
  fuzz::CheckAgainstOneLineFunctions(text, portable);
  if (codec::FastestKernel() == codec::Kernel::Vector) {
    fuzz::Check(fuzz::Run(text, path, codec::Kernel::Vector) == portable,
                "both kernels give the same");
  }
  return 0;
}

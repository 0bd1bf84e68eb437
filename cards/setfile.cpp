#include "cards/setfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "cards/errors.h"
#include "cards/fast/textarena.h"
#include "cards/fd.h"
#include "cards/linelist.h"
#include "cards/setcodec.h"

namespace mnemora {
namespace {

// Runs of lines are checked and then decoded while they are still in the
// cache; a quarter of the second-level cache leaves room for what else runs.
constexpr std::size_t kRunBytes = std::size_t{128} << 10;
// A file is read in steps that the cache holds.
constexpr std::size_t kReadStep = std::size_t{256} << 10;

// Decodes line `index` of a list where it stands, or throws the DecodeError of
// its first malformed escape without changing it.
void DecodeInPlace(std::string_view& line, std::size_t index) {
  if (const auto fault = codec::FindDecodeFault(line)) {
    throw DecodeError(codec::DecodeFaultMessage(line, *fault), index);
  }
  char* start = const_cast<char*>(line.data());
  char* end = codec::DecodeChecked(line, start);
  // A line keeps a line end behind it, so no other line can seem adjacent to it.
  if (end < line.data() + line.size()) *end = '\n';
  line = {start, static_cast<std::size_t>(end - start)};
}

// A block for the texts of all lines, each up to `room_per_byte` times its
// size, and each followed by `after`; an encoder may write past the last.
PageBlock BlockFor(std::span<const std::string_view> lines, std::size_t room_per_byte,
                   std::string_view after) {
  std::size_t room = codec::kEncodeOverrun + TextArena::kSlack;
  for (const std::string_view line : lines) room += line.size() * room_per_byte + after.size();
  return PageBlock(room);
}

char* Copy(std::string_view line, char* out) {
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  return out + line.size();
}

[[noreturn]] void CannotOpen(const std::string& path) {
  throw FileError("Cannot open file " + path);
}
// A file that holds a zero byte is not a set file: no set file the program
// writes holds one, nor does any card. Read up to it, it would lose all that
// follows, and the next save would overwrite the file with what came before.
// `before` is the file's text before the zero byte.
[[noreturn]] void NotASetFile(const std::string& path, std::string_view before) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n' && i > 0 && before[i - 1] == '\r') {
      line_start = i + 1;  // the LF of a CR LF ends no line of its own
    } else if (before[i] == '\r' || before[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  throw FileError("Not a set file: it holds a zero byte at position " +
                  std::to_string(before.size() - line_start + 1) + ".\nIn " + path + ", line " +
                  std::to_string(line) + ", byte " + std::to_string(before.size() + 1) +
                  " of the file");
}

// Encoded lines gather here and go to the file a chunk at a time: the chunk
// stays in the cache while it is written, and a million cards need no block
// of fresh pages the size of the file.
constexpr std::size_t kSaveChunk = std::size_t{1} << 20;

}  // namespace

std::string EncodeSetLine(std::string_view text) {
  std::string out(codec::EncodedRoom(text.size()), '\0');
  out.resize(static_cast<std::size_t>(codec::Encode(text, out.data()) - out.data()));
  return out;
}

std::string DecodeSetLine(std::string_view encoded) {
  if (const auto fault = codec::FindDecodeFault(encoded)) {
    throw DecodeError(codec::DecodeFaultMessage(encoded, *fault));
  }
  std::string out(encoded.size(), '\0');
  out.resize(static_cast<std::size_t>(codec::DecodeChecked(encoded, out.data()) - out.data()));
  return out;
}

void EncodeSetLines(LineList& list) {
  list.SettleRecords();
  // Every line grows, so the encodings go to a block of their own. Each is
  // followed by a line end, so that decoding finds them adjacent again.
  PageBlock block = BlockFor(list.lines_, 3, "\n");
  codec::EncodeLines(list.lines_, "\n", block.data(), list.lines_.data());
  // Records see their texts where they were; without any, nothing else does.
  if (list.records_ == 0) list.texts_.Clear();
  list.texts_.Adopt(std::move(block));
  list.adjacent_ = true;
}

void DecodeSetLines(LineList& list) {
  list.SettleRecords();
  std::span<std::string_view> lines(list.lines_);
  if (list.records_ > 0) {
    // Records see the texts where they are: the decoded ones go elsewhere.
    PageBlock block = BlockFor(lines, 1, "\n");
    char* out = block.data();
    try {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view& line = lines[i];
        if (const auto fault = codec::FindDecodeFault(line)) {
          throw DecodeError(codec::DecodeFaultMessage(line, *fault), i);
        }
        char* end = codec::DecodeChecked(line, out);
        line = {out, static_cast<std::size_t>(end - out)};
        *end = '\n';
        out = end + 1;
      }
    } catch (...) {
      list.texts_.Adopt(std::move(block));
      list.adjacent_ = false;
      throw;
    }
    list.texts_.Adopt(std::move(block));
    list.adjacent_ = true;
    return;
  }
  // Lines as a file holds them are decoded a run at a time, straight through
  // their bytes; only a run with a "%%" or a malformed escape goes line by line,
  // so that a failure names its line and leaves it as read.
  codec::DecodeScratch scratch;
  for (std::size_t i = 0; i < lines.size();) {
    const std::size_t n = list.adjacent_ ? codec::LinesWithin(lines.subspan(i), kRunBytes)
                                         : codec::AdjacentLines(lines.subspan(i), kRunBytes);
    const std::span<std::string_view> run = lines.subspan(i, n);
    // Each run has shrunk towards its start, so the runs are apart now.
    list.adjacent_ = false;
    if (!codec::DecodeAdjacent(run, scratch)) {
      for (std::size_t k = 0; k < n; ++k) DecodeInPlace(run[k], i + k);
    }
    i += n;
  }
}

LineList OpenSetFile(const std::string& path) {
  LineList lines;
  lines.LoadFromFile(path);
  try {
    DecodeSetLines(lines);
  } catch (const DecodeError& e) {
    if (!e.Line()) throw;
    // The message names the escape by its place in the line; in a set of
    // thousands of cards the user needs the line too, and the file. The first
    // line ends as the error box would end it alone.
    throw DecodeError(
        std::string(e.what()) + ".\nIn " + path + ", line " + std::to_string(*e.Line() + 1),
        *e.Line());
  }
  return lines;
}

void SaveSetFile(std::span<const std::string_view> lines, const std::string& path) {
  WriteSetFile(path, [lines](const SetFileWriter& write) {
    std::vector<char> chunk(kSaveChunk);
    std::size_t i = 0;
    while (i < lines.size()) {
      // As many lines as surely fit, and always at least one: a line larger
      // than the chunk gets a chunk of its own size.
      std::size_t room = codec::EncodedRoom(lines[i].size()) + 2;
      if (room > chunk.size()) chunk.resize(room);
      std::size_t n = 1;
      while (i + n < lines.size()) {
        const std::size_t more = lines[i + n].size() * 3 + 2;
        if (room + more > chunk.size()) break;
        room += more;
        ++n;
      }
      char* end = codec::EncodeLines(lines.subspan(i, n), "\r\n", chunk.data());
      write({chunk.data(), static_cast<std::size_t>(end - chunk.data())});
      i += n;
    }
  });
}

void SaveSetFile(const LineList& lines, const std::string& path) {
  SaveSetFile(lines.Texts(), path);
}

std::vector<std::string> SplitLines(std::string_view text) {
  TextViews views;
  codec::SplitLineViews(text, views);
  return {views.begin(), views.end()};
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

SetFileText JoinLineViews(std::span<const std::string_view> lines) {
  SetFileText text{BlockFor(lines, 1, "\r\n"), 0};
  char* out = text.block.data();
  for (const std::string_view line : lines) {
    out = Copy(line, out);
    out = Copy("\r\n", out);
  }
  text.size = static_cast<std::size_t>(out - text.block.data());
  return text;
}

SetFileText ReadSetFileText(const std::string& path, TextViews* lines) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open; the type
  // check below then refuses it along with directories and devices.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) CannotOpen(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) CannotOpen(path);

  // Read in growing steps rather than trusting the size: a file may still grow,
  // and a sparse file of gigabytes of zeros is refused at its first zero byte.
  constexpr std::size_t kFirstStep = std::size_t{64} << 20;
  std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kFirstStep) + 1;
  SetFileText file{PageBlock(room + TextArena::kSlack), 0};
  std::optional<codec::LineSplitter> splitter;
  if (lines != nullptr) {
    lines->reserve(room / 16 + 1);
    splitter.emplace(*lines);
  }
  for (;;) {
    if (file.size == room) {
      room *= 2;
      PageBlock larger(room + TextArena::kSlack);
      std::memcpy(larger.data(), file.block.data(), file.size);
      file.block = std::move(larger);
      // Rare enough to split again what was read, where it now is.
      if (splitter) {
        lines->clear();
        splitter.emplace(*lines);
        splitter->Split(file.block.data(), file.block.data() + file.size);
      }
    }
    // Each read is looked through while it is still in the cache.
    char* at = file.block.data() + file.size;
    const ssize_t n = ::read(fd.get(), at, std::min(room - file.size, kReadStep));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotOpen(path);
    if (n == 0) break;
    const std::size_t size = static_cast<std::size_t>(n);
    if (const void* zero = std::memchr(at, 0, size)) {
      const char* text = file.block.data();
      NotASetFile(path, {text, static_cast<std::size_t>(static_cast<const char*>(zero) - text)});
    }
    if (splitter) splitter->Split(at, at + size);
    file.size += size;
  }
  if (splitter) splitter->Finish(file.block.data() + file.size);
  // The last line too is followed by a line end, as every stored text is.
  file.block.data()[file.size] = '\n';
  return file;
}

std::string ReadSetFile(const std::string& path) {
  return std::string(ReadSetFileText(path).Text());
}

}  // namespace mnemora

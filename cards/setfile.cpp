#include "cards/setfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cards/win1252.h"

#include "cards/errors.h"
#include "cards/linelist.h"

namespace mnemora {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// How every byte is written: one or three characters.
struct Escape {
  std::array<char, 3> text;
  unsigned char size;
};

constexpr std::array<Escape, 256> MakeEscapes() {
  std::array<Escape, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const bool unchanged = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '!' || b == '$' || b == '\'' ||
                           b == '(' || b == ')' || b == '*' || b == '-' || b == '.' || b == '@' ||
                           b == '_';
    if (unchanged) {
      table[b] = {{static_cast<char>(b), 0, 0}, 1};
    } else if (b == ' ') {
      table[b] = {{'+', 0, 0}, 1};
    } else {
      table[b] = {{'%', kHex[b >> 4], kHex[b & 15]}, 3};
    }
  }
  return table;
}

constexpr std::array<Escape, 256> kEscapes = MakeEscapes();

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Closes a descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

[[noreturn]] void CannotOpen(const std::string& path) {
  throw FileError("Cannot open file " + path);
}
[[noreturn]] void CannotCreate(const std::string& path) {
  throw FileError("Cannot create file " + path);
}
[[noreturn]] void WriteFailed() { throw FileError("Stream write error"); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode() {
  // umask can only be read by setting it; the program has one UI thread.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the temporary file and renames it over the target; the caller removes
// the temporary file when this throws.
void WriteAndReplace(int fd, const std::string& temp, const std::string& target,
                     std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) WriteFailed();
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the old file goes: a rename that lands
  // before the blocks would leave an empty file after a crash.
  if (::fsync(fd) != 0) WriteFailed();
  if (::rename(temp.c_str(), target.c_str()) != 0) WriteFailed();
}

}  // namespace

std::string EncodeSetLine(std::string_view text) {
  const std::size_t end = std::min(text.size(), text.find('\0'));
  std::string out;
  out.resize(end * 3);
  char* o = out.data();
  for (std::size_t i = 0; i < end; ++i) {
    const Escape& e = kEscapes[static_cast<unsigned char>(text[i])];
    // Always copying three bytes keeps the loop free of branches.
    std::memcpy(o, e.text.data(), 3);
    o += e.size;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::string DecodeSetLine(std::string_view encoded) {
  std::string out;
  out.resize(encoded.size());
  char* o = out.data();
  const std::size_t n = encoded.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = encoded[i];
    if (c == '+') {
      *o++ = ' ';
    } else if (c != '%') {
      *o++ = c;
    } else if (i + 1 < n && encoded[i + 1] == '%') {
      *o++ = '%';
      ++i;
    } else if (i + 2 >= n) {
      throw DecodeError("Error decoding URL style (%XX) encoded string at position " +
                        std::to_string(i + 1));
    } else {
      const int hi = HexValue(encoded[i + 1]);
      const int lo = HexValue(encoded[i + 2]);
      if (hi < 0 || lo < 0) {
        // The escape as it stands in the line, whose bytes may be any of the
        // card's own characters.
        throw DecodeError("Invalid URL encoded character (" + Win1252ToUtf8(encoded.substr(i, 3)) +
                          ") at position " + std::to_string(i + 1));
      }
      *o++ = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

void EncodeSetLines(LineList& list) {
  for (int i = 0; i < list.Count(); ++i) list.SetText(i, EncodeSetLine(list.Text(i)));
}

void DecodeSetLines(LineList& list) {
  for (int i = 0; i < list.Count(); ++i) list.SetText(i, DecodeSetLine(list.Text(i)));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A plain scan: find_first_of looks each byte up in the set of two.
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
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

std::string ReadSetFile(const std::string& path) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open; the type
  // check below then refuses it along with directories and devices.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) CannotOpen(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) CannotOpen(path);

  // Read in growing steps rather than trusting the size: a sparse file of
  // gigabytes of zeros ends at its first byte, and a file may still grow.
  constexpr std::size_t kFirstStep = std::size_t{64} << 20;
  std::string data;
  std::size_t size = 0;
  data.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kFirstStep) + 1);
  for (;;) {
    if (size == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd.get(), data.data() + size, data.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotOpen(path);
    if (n == 0) break;
    const void* zero = std::memchr(data.data() + size, 0, static_cast<std::size_t>(n));
    if (zero != nullptr) {
      size = static_cast<std::size_t>(static_cast<const char*>(zero) - data.data());
      break;
    }
    size += static_cast<std::size_t>(n);
  }
  data.resize(size);
  return data;
}

void WriteSetFile(const std::string& path, std::string_view data) {
  // Write through a link to the file it names, as an in-place write would.
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  mode_t mode = NewFileMode();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    // A rename would replace even a file the user may not write: refuse as an
    // in-place write would.
    if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0) CannotCreate(path);
    mode = st.st_mode & 07777;
  }

  // The temporary name borrows the set's name so that a leftover is known by
  // it, but only as much of it as fits the name limit with "." and ".XXXXXX".
  std::string temp =
      DirectoryOf(target) + "/." + BaseNameOf(target).substr(0, NAME_MAX - 8) + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) CannotCreate(path);
  try {
    if (::fchmod(fd.get(), mode) != 0) CannotCreate(path);
    WriteAndReplace(fd.get(), temp, target, data);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // The rename is durable once the directory is; the set is already in place,
  // so a failure here has nothing left to undo.
  Fd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace mnemora

// Writing set files. Every save goes through WriteSetFile, which replaces the
// old file only once the new one is whole and on disk.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "cards/errors.h"
#include "cards/fd.h"
#include "cards/setfile.h"

namespace mnemora {
namespace {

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

// Where a path leads through symbolic links: the file they name, which need
// not exist, for a save onto a dangling link creates it.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  // As many links as the kernel follows in one path.
  for (int links = 0; links <= 40; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      // The kernel's own walk must agree: it refuses a loop, and in a shared
      // folder another user's link (fs.protected_symlinks).
      struct stat followed {};
      if (::stat(path.c_str(), &followed) != 0 && errno != ENOENT) CannotCreate(path);
      return at;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) == link.size()) CannotCreate(path);
    link.resize(static_cast<std::size_t>(n));
    at = link.front() == '/' ? link : DirectoryOf(at) + "/" + link;
  }
  CannotCreate(path);
}

mode_t NewFileMode() {
  // umask can only be read by setting it; the program has one UI thread.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file this large is freed aside when a save replaces it.
constexpr off_t kLargeFile = off_t{4} << 20;
// How much of a save is written before the disk is asked to start on it.
constexpr off_t kWriteAhead = off_t{8} << 20;

// The file at `path` if it is a large regular file with no other name, which
// the rename over it will free.
Fd HoldLargeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      st.st_size < kLargeFile) {
    return Fd();
  }
  return fd;
}

// Freeing a replaced file drops its cached pages and its blocks, about 20 ms
// for a million cards; the last close does it, and need not hold up the save.
void CloseAside(Fd fd) {
  if (fd.get() < 0) return;
  try {
    std::thread([descriptor = fd.get()] { ::close(descriptor); }).detach();
    fd.release();
  } catch (const std::system_error&) {
    // No thread to spare: the descriptor closes here.
  }
}

// Writes all of the data, or throws.
void WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) WriteFailed();
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Writes what `produce` hands to its writer, or throws; gives how much.
off_t WritePieces(int fd, const SetFileProducer& produce) {
  off_t written = 0;
  off_t started = 0;
  produce([fd, &written, &started](std::string_view data) {
    WriteAll(fd, data);
    written += static_cast<off_t>(data.size());
    // Start putting this part on disk now, while the next is made: the flush
    // then waits only for the last parts. Only a hint; a failure here shows
    // again in the flush.
    if (written - started >= kWriteAhead) {
      ::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
      started = written;
    }
  });
  return written;
}

void Flush(int fd) {
  if (::fsync(fd) != 0) WriteFailed();
}

// The name a new file has next to the set while it is put in its place: the
// set's own name, hidden, with ".saving". It borrows the set's name so that a
// leftover is known by it, but only as much of it as fits the name limit.
std::string HiddenName(const std::string& target) {
  return "." + BaseNameOf(target).substr(0, NAME_MAX - 15) + ".saving";
}

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

// The hidden name with a random suffix, for a save while another holds the
// plain one.
std::string RandomHiddenName(const std::string& target) {
  unsigned char bytes[kSuffixLength] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
    // Only before the system has gathered its randomness, early in its start:
    // the process and a count still tell this save's names from others'.
    static unsigned count = 0;
    const unsigned long mix = static_cast<unsigned long>(::getpid()) * 7919u + ++count;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = (mix >> (i * 6)) & 0x3F;
  }
  std::string hidden = HiddenName(target) + '.';
  for (const unsigned char byte : bytes) hidden += kLetters[byte % (sizeof kLetters - 1)];
  return hidden;
}

// Whether `name` is one that a save of the set with the hidden name `hidden`
// gives its new file: nothing else in the folder may be taken for a leftover.
bool IsHiddenNameOf(std::string_view name, std::string_view hidden) {
  if (!name.starts_with(hidden)) return false;
  const std::string_view suffix = name.substr(hidden.size());
  return suffix.empty() || (suffix.size() == kSuffixLength + 1 && suffix.front() == '.' &&
                            suffix.find_first_not_of(kLetters, 1) == std::string_view::npos);
}

// Whether `name` still names the open file `fd`.
bool StillNamed(const std::string& name, int fd) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Every save holds its new file locked until it is in place, so a hidden file
// that nobody holds is the leftover of a save that was killed, and goes.
void RemoveLeftover(const std::string& hidden) {
  Fd fd(::open(hidden.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat held {};
  if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
      held.st_nlink != 1 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    return;
  }
  // The name may have moved on meanwhile: renamed over a set by the save that
  // just let go of it, and taken by another.
  if (StillNamed(hidden, fd.get())) ::unlink(hidden.c_str());
}

// Removes what killed saves of the set left beside it, under the set's hidden
// name and under the names with a suffix that saves beside a running one take.
void RemoveLeftovers(const std::string& target) {
  const std::string dir = DirectoryOf(target);
  const std::string hidden = HiddenName(target);
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (IsHiddenNameOf(entry->d_name, hidden)) RemoveLeftover(dir + "/" + entry->d_name);
  }
}

// Takes a hidden name for the set's new file with `take`, which gives 0 or
// an error number: the set's own hidden name, or while another save holds
// that, one of its own.
template <class Take>
int TakeHiddenName(const std::string& target, std::string& taken, Take take) {
  taken = DirectoryOf(target) + "/" + HiddenName(target);
  int error = take(taken);
  for (int tries = 0; error == EEXIST && tries < 100; ++tries) {
    taken = DirectoryOf(target) + "/" + RandomHiddenName(target);
    error = take(taken);
  }
  if (error != 0) taken.clear();
  return error;
}

// Gives an unnamed file the name `name`, or an error number.
int LinkUnnamed(int fd, const std::string& name) {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  // Older kernels let only a privileged process link a descriptor itself;
  // any may link the descriptor's name in /proc.
  if (errno != ENOENT) return errno;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                          : errno;
}

// The new set's file until it takes the old one's place. Where the file
// system allows, it has no name (O_TMPFILE): a kill while it is written
// leaves nothing behind, and only the rename's moment needs a hidden name.
// Elsewhere it has the hidden name from the start. Every way out but the
// rename removes that name.
class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (!hidden_.empty()) ::unlink(hidden_.c_str());
  }

  // Creates the file next to `target`; gives 0 or an error number.
  int Create(const std::string& target) {
    fd_.Reset(::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    // A file system without unnamed files (vfat, some network ones) says
    // EOPNOTSUPP; a kernel without them, EISDIR.
    if (fd_.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
      return TakeHiddenName(target, hidden_, [this](const std::string& name) {
        fd_.Reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd_.get() < 0) return errno;
        Hold();
        // Before the lock, another save could take the new file for a
        // leftover and remove it; then this save needs another name.
        return StillNamed(name, fd_.get()) ? 0 : EEXIST;
      });
    }
    if (fd_.get() < 0) return errno;
    Hold();
    return 0;
  }

  int fd() const { return fd_.get(); }

  // Puts the written file in the place of `target`, replacing any file there,
  // or gives an error number.
  int Replace(const std::string& target, bool target_exists) {
    if (hidden_.empty()) {
      // A set saved for the first time takes its name at once: nothing stands
      // in the way, so no hidden name is needed.
      if (!target_exists) {
        const int error = LinkUnnamed(fd_.get(), target);
        if (error != EEXIST) return error;
      }
      const int error = TakeHiddenName(target, hidden_, [this](const std::string& name) {
        return LinkUnnamed(fd_.get(), name);
      });
      if (error != 0) return error;
    }
    // A kill between the link above and this rename, two calls apart, leaves
    // the new set under the hidden name; the next save of the set removes it.
    if (::rename(hidden_.c_str(), target.c_str()) != 0) return errno;
    hidden_.clear();
    return 0;
  }

 private:
  // Held until the file is in place; the lock goes with the process.
  void Hold() { ::flock(fd_.get(), LOCK_EX); }

  Fd fd_;
  std::string hidden_;  // the name it has, while it has one
};

// The rename is durable once the directory is; the set is already in place,
// so a failure here has nothing left to undo.
void SyncDirectoryOf(const std::string& target) {
  const Fd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

// What a folder says when it refuses a new file, a link or a rename.
bool Refusal(int error) { return error == EACCES || error == EPERM; }

// Replaces the set with a new file, or gives false, having changed nothing,
// where the folder refuses the new file or the rename over an existing set.
bool ReplaceAtomically(const std::string& path, const std::string& target, bool exists, mode_t mode,
                       const SetFileProducer& produce) {
  NewFile file;
  if (const int error = file.Create(target); error != 0) {
    if (exists && Refusal(error)) return false;
    CannotCreate(path);
  }
  if (::fchmod(file.fd(), mode) != 0) CannotCreate(path);
  WritePieces(file.fd(), produce);
  Flush(file.fd());
  Fd old = exists ? HoldLargeFile(target) : Fd();
  if (const int error = file.Replace(target, exists); error != 0) {
    if (exists && Refusal(error)) return false;
    WriteFailed();
  }
  CloseAside(std::move(old));
  SyncDirectoryOf(target);
  return true;
}

// How many bytes `produce` hands over. The pieces are not kept: a set may
// barely fit in memory once.
off_t LengthOf(const SetFileProducer& produce) {
  off_t length = 0;
  produce([&length](std::string_view data) { length += static_cast<off_t>(data.size()); });
  return length;
}

// Refuses a write in place of `length` bytes over the file `old` that is
// sure to fail, while the file is still as it was: one beyond the file-size
// limit, or one the disk has no room for, which is taken for the file here. A
// file system that cannot take room ahead (fallocate) leaves the latter to the
// write.
void TakeRoom(int fd, const struct stat& old, off_t length) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(length) > limit.rlim_cur) {
    WriteFailed();
  }
  if (length == 0) return;
  // Keeping the size, fallocate only adds blocks where the file has none: the
  // old bytes stay, and so does the old length if it fails half way.
  // posix_fallocate would instead write zeros where the file system cannot.
  int result = 0;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
  } while (result != 0 && errno == EINTR);
  if (result == 0 || errno == EOPNOTSUPP || errno == ENOSYS) return;
  // What a failed fallocate took beyond the old end it may keep (ext4), and a
  // full disk would then be left fuller still: a cut at that end frees it.
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_blocks > old.st_blocks) {
    // Should the cut fail too, only those blocks stay: the old bytes are whole
    // and the save is refused all the same.
    [[maybe_unused]] const int cut = ::ftruncate(fd, old.st_size);
  }
  WriteFailed();
}

// Writes the set over the file itself, which keeps its owner, its mode and
// every name it has. Not atomic: once its first bytes are written over, a
// failure leaves it incomplete, and the message says so.
void WriteInPlace(const std::string& path, const std::string& target,
                  const SetFileProducer& produce) {
  // A FIFO put in the file's place meanwhile must not hang the open.
  const Fd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) CannotCreate(path);
  TakeRoom(fd.get(), st, LengthOf(produce));
  try {
    // Over the old bytes, not after cutting them: cutting would give back
    // the room just taken. What is left of the old set goes last.
    const off_t written = WritePieces(fd.get(), produce);
    if (::ftruncate(fd.get(), written) != 0) WriteFailed();
    Flush(fd.get());
  } catch (...) {
    throw FileError("Stream write error. The file " + path + " may be incomplete");
  }
}

}  // namespace

void WriteSetFile(const std::string& path, std::string_view data) {
  WriteSetFile(path, [data](const SetFileWriter& write) { write(data); });
}

void WriteSetFile(const std::string& path, const SetFileProducer& produce) {
  // A save onto a link writes the file it names, as an in-place write would.
  const std::string target = FollowLinks(path);
  // First, so that their room is free for this save.
  RemoveLeftovers(target);
  mode_t mode = NewFileMode();
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    // A rename would replace even a file the user may not write: refuse as an
    // in-place write would.
    if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0) CannotCreate(path);
    mode = st.st_mode & 07777;
  }
  // Every name of the file must show the new set; a rename would give it to
  // one name only.
  if (exists && st.st_nlink > 1) return WriteInPlace(path, target, produce);
  if (ReplaceAtomically(path, target, exists, mode, produce)) return;
  // The folder refuses a new file or the rename over the set (a read-only
  // folder; a shared one with the sticky bit, where only a file's owner may
  // replace it), yet the set's own file may be written.
  WriteInPlace(path, target, produce);
}

void LetFileSizeLimitFailWrites() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace mnemora

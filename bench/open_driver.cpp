// Reading a set file into a freshly allocated buffer in a process of its own:
// the floor of any open, which bench/run.sh measures beside the windows' opens
// (bench/window_driver.cpp). Prints milliseconds.
//
//   open_driver make <cards> <path>   writes a realistic set of that many cards
//   open_driver make-line <bytes> <path>
//                                     writes a set of one card line, that many bytes long
//   open_driver make-unbroken-line <bytes> <path>
//                                     the same, its back one run without a blank
//   open_driver make-size <bytes> <path>
//                                     writes realistic cards of that many bytes
//   open_driver read <path>           reads the file into a freshly allocated buffer
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/cardset.h"
#include "tests/support/temp_dir.h"

namespace mnemora::bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int Read(const std::string& path) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 1;
  const auto size = static_cast<std::size_t>(st.st_size);
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer.get() + done, size - done);
    if (n <= 0) return 1;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::printf("read %.2f\n", 1000 * SecondsSince(start));
  return 0;
}

}  // namespace
}  // namespace mnemora::bench

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 4) {
    mnemora::testing::WriteBytes(argv[3], mnemora::bench::RealisticSetFile(std::atoi(argv[2])));
    return 0;
  }
  if ((mode == "make-line" || mode == "make-unbroken-line" || mode == "make-size") && argc == 4) {
    using mnemora::bench::LongText;
    const auto bytes = static_cast<std::size_t>(std::atoll(argv[2]));
    mnemora::testing::WriteBytes(
        argv[3], mode == "make-size"
                     ? mnemora::bench::SetFileOfSize(bytes)
                     : mnemora::bench::OneLineSetFile(
                           bytes, mode == "make-line" ? LongText::Words : LongText::Unbroken));
    return 0;
  }
  if (mode == "read" && argc == 3) return mnemora::bench::Read(argv[2]);
  std::fprintf(stderr,
               "usage: open_driver make <cards> <path> | "
               "make-line|make-unbroken-line|make-size <bytes> <path> | read <path>\n");
  return 2;
}

// Opening a set in a process of its own, as a user does after starting the
// program, beside reading the same file into a fresh buffer, the floor of any
// open. Each run prints seconds; bench/run.sh runs each in a fresh process and
// reads peak memory from /usr/bin/time.
//
//   open_driver make <cards> <path>   writes a realistic set of that many cards
//   open_driver read <path>           reads the file into a freshly allocated buffer
//   open_driver study <path>          the study window's open, then the same again
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/cardset.h"
#include "study/session.h"
#include "tests/study/fake_study_view.h"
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
  std::printf("%.4f\n", SecondsSince(start));
  return 0;
}

int Study(const std::string& path) {
  testing::FakeStudyView view;
  StudySession session(view);
  Clock::time_point start = Clock::now();
  session.ButtonLoadSetClick(path);
  const double first = SecondsSince(start);
  start = Clock::now();
  session.ButtonLoadSetClick(path);
  const double again = SecondsSince(start);
  std::printf("%.4f %.4f %d\n", first, again, session.Fields().TotalCards);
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
  if (mode == "read" && argc == 3) return mnemora::bench::Read(argv[2]);
  if (mode == "study" && argc == 3) return mnemora::bench::Study(argv[2]);
  std::fprintf(stderr, "usage: open_driver make <cards> <path> | read <path> | study <path>\n");
  return 2;
}

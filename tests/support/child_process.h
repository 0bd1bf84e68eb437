#pragma once

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mnemora::testing {

// What a child process printed, and how it ended.
struct ChildResult {
  std::string out;
  int status = 0;  // as waitpid gives it
  bool timed_out = false;

  bool Exited(int code) const {
    return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == code;
  }
  // A short account of an ending other than a normal exit, for failure messages.
  std::string Ending() const {
    if (timed_out) return " [timed out]";
    if (WIFSIGNALED(status)) return " [killed by signal " + std::to_string(WTERMSIG(status)) + "]";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      return " [exit " + std::to_string(WEXITSTATUS(status)) + "]";
    }
    return "";
  }
};

namespace detail {

// Reads the child's pipe until it closes, and kills the child's whole process
// group when the deadline passes first, so a hang fails the test instead of
// stalling it.
inline ChildResult Collect(pid_t pid, int fd, std::chrono::milliseconds deadline) {
  ChildResult result;
  const auto end = std::chrono::steady_clock::now() + deadline;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0) continue;
    if (ready == 0) {
      result.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  ::waitpid(pid, &result.status, 0);
  return result;
}

inline void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace detail

inline constexpr std::chrono::seconds kChildDeadline{120};

// Runs the function in a forked child and returns what it returned, so a test
// can change process-wide things (mounts, resource limits) without touching the
// test program, and a call that hangs is killed at the deadline. A child that
// dies or times out gives a text that says so.
inline std::string RunInChild(const std::function<std::string()>& body,
                              std::chrono::milliseconds deadline = kChildDeadline) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setpgid(0, 0);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("exception: ") + e.what();
    }
    detail::WriteAll(fds[1], result);
    ::_exit(0);
  }
  ::close(fds[1]);
  const ChildResult child = detail::Collect(pid, fds[0], deadline);
  if (child.timed_out || !WIFEXITED(child.status)) {
    return child.out + " [child died]" + child.Ending();
  }
  return child.out;
}

// A program started with its standard output and error on one pipe, for a
// test that acts while it runs; Finish collects the rest.
struct StartedProgram {
  pid_t pid = -1;
  int out = -1;

  ChildResult Finish(std::chrono::milliseconds deadline = kChildDeadline) const {
    if (pid < 0) return {"cannot start", 0, false};
    return detail::Collect(pid, out, deadline);
  }
};

// Starts a program with the given variables added to its environment, in a
// process group of its own so that a deadline can end everything it started.
inline StartedProgram StartProgram(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env = {}) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {};
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    for (const std::string& assignment : env) ::putenv(const_cast<char*>(assignment.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    detail::WriteAll(STDOUT_FILENO, "cannot run " + argv[0]);
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Runs a program with its standard output and error captured together, the
// given variables added to its environment, and kills it with everything it
// started when the deadline passes.
inline ChildResult RunProgram(const std::vector<std::string>& argv,
                              const std::vector<std::string>& env = {},
                              std::chrono::milliseconds deadline = kChildDeadline) {
  return StartProgram(argv, env).Finish(deadline);
}

}  // namespace mnemora::testing

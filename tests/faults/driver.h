#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace mnemora::testing {

// The set file driver, run as it is, under strace with a fault injected into
// its system calls, or without root's power to ignore file permissions. The
// paths come from the build.
inline ChildResult RunDriver(const std::vector<std::string>& args) {
  std::vector<std::string> argv{MNEMORA_SET_DRIVER};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {}, std::chrono::seconds(60));
}

#ifdef MNEMORA_STRACE
// injection is what follows "inject=", for instance "fsync:error=EIO"; with
// only_path it hits only the calls on that file, not the loader's own reads.
inline ChildResult RunDriverInjected(const std::string& injection,
                                     const std::vector<std::string>& args,
                                     const std::string& only_path = "") {
  std::vector<std::string> argv{MNEMORA_STRACE,       "-f", "-qq", "-o", "/dev/null", "-e",
                                "inject=" + injection};
  if (!only_path.empty()) argv.insert(argv.end(), {"-P", only_path});
  argv.push_back(MNEMORA_SET_DRIVER);
  argv.insert(argv.end(), args.begin(), args.end());
  // LeakSanitizer cannot run its check under a tracer.
  return RunProgram(argv, {"ASAN_OPTIONS=detect_leaks=0"}, std::chrono::seconds(60));
}
#endif

#ifdef MNEMORA_CAPSH
// Root keeps its own permission bits but loses the override; anyone else has
// none to lose.
inline ChildResult RunDriverWithoutOverride(const std::vector<std::string>& args) {
  if (::geteuid() != 0) return RunDriver(args);
  std::vector<std::string> argv{MNEMORA_CAPSH,
                                "--drop=cap_dac_override,cap_dac_read_search",
                                "--",
                                "-c",
                                "exec \"$0\" \"$@\"",
                                MNEMORA_SET_DRIVER};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {}, std::chrono::seconds(60));
}
#endif

}  // namespace mnemora::testing

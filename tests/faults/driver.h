#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace mnemora::testing {

// A save runs either the save routine alone or the editor window's Save Set,
// which opens the old set first, adds the cards and then saves over it.
enum class SaveThrough { Routine, Editor };

inline const char* Name(SaveThrough through) {
  return through == SaveThrough::Routine ? "Routine" : "Editor";
}

inline std::vector<std::string> SaveArgs(SaveThrough through, const std::string& path, int cards) {
  return {through == SaveThrough::Routine ? "save" : "editor-save", path, std::to_string(cards)};
}

// What the driver prints when the save of a set that held one card fails with
// the message: the routine gives the message; the editor shows it in the error
// box and still holds every card, unsaved.
inline std::string FailedSaveReport(SaveThrough through, const std::string& message, int cards) {
  if (through == SaveThrough::Routine) return message + "\n";
  return "open: no message\nsave: error box: " + message +
         ".\ncaption: set.qcd*\nmodified: yes\ncards: " + std::to_string(cards + 1) +
         " as before\n";
}

// The set file driver, run as it is, under strace with a fault injected into
// its system calls, or without root's power to ignore file permissions. The
// paths come from the build.
inline ChildResult RunDriver(const std::vector<std::string>& args) {
  std::vector<std::string> argv{MNEMORA_SET_DRIVER};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {}, std::chrono::seconds(60));
}

#ifdef MNEMORA_STRACE
// Each injection is what follows "inject=", for instance "fsync:error=EIO";
// with only_paths they hit only the calls on those files and folders, not the
// loader's own reads.
inline ChildResult RunDriverInjected(const std::vector<std::string>& injections,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& only_paths = {}) {
  std::vector<std::string> argv{MNEMORA_STRACE, "-f", "-qq", "-o", "/dev/null"};
  for (const std::string& injection : injections)
    argv.insert(argv.end(), {"-e", "inject=" + injection});
  for (const std::string& path : only_paths) argv.insert(argv.end(), {"-P", path});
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

#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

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

// The set file driver is started as it is, or through programs that each make
// a part of the fault: strace injecting faults into its system calls, capsh
// taking away root's power to ignore file permissions, setpriv making it
// another user. Each gives the words that start what follows through it, and
// the variables it needs. The paths come from the build.
struct Launcher {
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

inline ChildResult RunDriverThrough(const std::vector<Launcher>& launchers,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  std::vector<std::string> env;
  for (const Launcher& launcher : launchers) {
    argv.insert(argv.end(), launcher.argv.begin(), launcher.argv.end());
    env.insert(env.end(), launcher.env.begin(), launcher.env.end());
  }
  argv.push_back(MNEMORA_SET_DRIVER);
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, env, std::chrono::seconds(60));
}

inline ChildResult RunDriver(const std::vector<std::string>& args) {
  return RunDriverThrough({}, args);
}

// The bytes a save of that many cards writes when nothing goes wrong; the
// editor's save holds the card it opened before them.
inline std::string NewSet(int cards) {
  TempDir dir;
  const ChildResult saved = RunDriver({"save", dir.File("set.qcd"), std::to_string(cards)});
  if (!saved.Exited(0)) return "driver failed: " + saved.out + saved.Ending();
  return ReadBytes(dir.File("set.qcd"));
}

#ifdef MNEMORA_STRACE
// Each injection is what follows "inject=", for instance "fsync:error=EIO";
// with only_paths they hit only the calls on those files and folders, not the
// loader's own reads.
inline Launcher Injecting(const std::vector<std::string>& injections,
                          const std::vector<std::string>& only_paths = {}) {
  Launcher strace{{MNEMORA_STRACE, "-f", "-qq", "-o", "/dev/null"},
                  // LeakSanitizer cannot run its check under a tracer.
                  {"ASAN_OPTIONS=detect_leaks=0"}};
  for (const std::string& injection : injections) {
    strace.argv.insert(strace.argv.end(), {"-e", "inject=" + injection});
  }
  for (const std::string& path : only_paths) strace.argv.insert(strace.argv.end(), {"-P", path});
  return strace;
}

inline ChildResult RunDriverInjected(const std::vector<std::string>& injections,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& only_paths = {}) {
  return RunDriverThrough({Injecting(injections, only_paths)}, args);
}
#endif

#ifdef MNEMORA_CAPSH
// Root keeps its own permission bits but loses the override; anyone else has
// none to lose.
inline Launcher WithoutOverride() {
  if (::geteuid() != 0) return {};
  return {{MNEMORA_CAPSH, "--drop=cap_dac_override,cap_dac_read_search", "--", "-c",
           "exec \"$0\" \"$@\""},
          {}};
}

inline ChildResult RunDriverWithoutOverride(const std::vector<std::string>& args) {
  return RunDriverThrough({WithoutOverride()}, args);
}
#endif

#ifdef MNEMORA_SETPRIV
// Another user, with a group of its own and no other: root becomes an
// ordinary user, without any of its powers. Only root may do this.
inline Launcher AsUser(uid_t uid) {
  const std::string id = std::to_string(uid);
  return {{MNEMORA_SETPRIV, "--reuid=" + id, "--regid=" + id, "--clear-groups"}, {}};
}
#endif

#ifdef MNEMORA_PRLIMIT
// A limit of address space (RLIMIT_AS), the way `ulimit -v` sets it.
inline Launcher WithAddressSpace(long long kilobytes) {
  return {{MNEMORA_PRLIMIT, "--as=" + std::to_string(kilobytes * 1024)}, {}};
}

// AddressSanitizer reserves terabytes of address space for itself, so a build
// with it cannot run under such a limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceLimitsWork = false;
#else
inline constexpr bool kAddressSpaceLimitsWork = true;
#endif
#else
inline constexpr bool kAddressSpaceLimitsWork = true;
#endif
#endif

}  // namespace mnemora::testing

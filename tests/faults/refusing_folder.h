#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/faults/driver.h"

namespace mnemora::testing {

// Folders that refuse the atomic save while the set itself may be written: a
// read-only one, and a shared one with the sticky bit where the set is
// another user's file of mode 666, saved by a third user.
enum class Folder { ReadOnly, Sticky };

inline const char* Name(Folder folder) {
  return folder == Folder::ReadOnly ? "ReadOnly" : "Sticky";
}

// The users of the shared folder: the set's owner and the one who saves it.
inline constexpr uid_t kOwner = 61001;
inline constexpr uid_t kSaver = 61002;

// Makes `dir`, which holds the set at `path`, refuse the atomic save, and
// gives the way to start the driver as a user whom it refuses; an empty list
// where that cannot be done.
inline std::vector<Launcher> RefusingFolder(Folder folder, const std::string& dir,
                                            const std::string& path) {
#ifdef MNEMORA_CAPSH
  if (folder == Folder::ReadOnly) {
    if (::chmod(path.c_str(), 0600) != 0 || ::chmod(dir.c_str(), 0500) != 0) return {};
    return {WithoutOverride()};
  }
#endif
#ifdef MNEMORA_SETPRIV
  // Only root can give the set to another user and become a third.
  if (folder == Folder::Sticky && ::geteuid() == 0 && ::chown(path.c_str(), kOwner, kOwner) == 0 &&
      ::chmod(path.c_str(), 0666) == 0 && ::chmod(dir.c_str(), 01777) == 0) {
    return {AsUser(kSaver)};
  }
#endif
  return {};
}

}  // namespace mnemora::testing

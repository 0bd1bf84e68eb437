// Saves onto links, through the save routine and the editor's Save Set and
// Save Set As: a symbolic link is written through to the file it names, a
// dangling one too, and stays the link it was; every name of a file with
// several hard links shows the new set.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::ReadBytes;
using testing::RunDriver;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOldSet = "old+-%3D-+set\r\n";
constexpr int kCards = 100;

enum class Road { Routine, EditorSave, EditorSaveAs };

const char* Name(Road road) {
  switch (road) {
    case Road::Routine:
      return "Routine";
    case Road::EditorSave:
      return "EditorSave";
    default:
      return "EditorSaveAs";
  }
}

std::vector<std::string> Args(Road road, const std::string& path) {
  const char* mode = road == Road::Routine      ? "save"
                     : road == Road::EditorSave ? "editor-save"
                                                : "editor-save-as";
  return {mode, path, std::to_string(kCards)};
}

// What the driver reports after a save that went well: the routine's count of
// bytes, or the editor's state under the link's name.
std::string Saved(Road road, const std::string& set) {
  const std::string cards = std::to_string(kCards + (road == Road::EditorSave ? 1 : 0));
  switch (road) {
    case Road::Routine:
      return "saved " + std::to_string(set.size()) + " bytes\n";
    case Road::EditorSave:
      return "open: no message\nsave: no message\ncaption: set.qcd\nmodified: no\ncards: " + cards +
             " as before\n";
    default:
      return "save as: no message\ncaption: set.qcd\nmodified: no\ncards: " + cards +
             " as before\n";
  }
}

// The files of the folder and its subfolder "sub", each with what it is: a
// link and where it points, or a file and its number of names.
std::string Listing(const TempDir& dir) {
  std::string listing;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().lexically_relative(dir.path()).string();
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      listing += name + " -> " + std::filesystem::read_symlink(entry.path()).string() + "; ";
    } else if (S_ISREG(st.st_mode)) {
      listing += name + " (" + std::to_string(st.st_nlink) + "); ";
    } else {
      listing += name + "/; ";
    }
  }
  return listing;
}

struct LinkCase {
  const char* name;
  // Makes set.qcd in the folder, in whatever form, and gives the files that
  // must then hold the new set.
  std::function<std::vector<std::string>(const TempDir&)> make;
  const char* listing;    // the folder's files afterwards, as Listing gives them
  bool dangling = false;  // there is no set to open first
};

void PrintTo(const LinkCase& link, std::ostream* os) { *os << link.name; }

void Link(const std::string& to, const std::string& at) {
  if (::symlink(to.c_str(), at.c_str()) != 0) ADD_FAILURE() << "cannot link " << at;
}

const LinkCase kLinks[] = {
    {"AbsoluteLink",
     [](const TempDir& d) {
       WriteBytes(d.File("target.qcd"), kOldSet);
       Link(d.File("target.qcd"), d.File("set.qcd"));
       return std::vector<std::string>{d.File("target.qcd")};
     },
     "set.qcd -> <dir>/target.qcd; target.qcd (1); "},
    {"RelativeLinkIntoAnotherFolder",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.File("sub"));
       WriteBytes(d.File("sub/target.qcd"), kOldSet);
       Link("sub/target.qcd", d.File("set.qcd"));
       return std::vector<std::string>{d.File("sub/target.qcd")};
     },
     "set.qcd -> sub/target.qcd; sub/; sub/target.qcd (1); "},
    {"LinkToALink",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.File("sub"));
       WriteBytes(d.File("sub/target.qcd"), kOldSet);
       Link("target.qcd", d.File("sub/middle.qcd"));
       Link("sub/middle.qcd", d.File("set.qcd"));
       return std::vector<std::string>{d.File("sub/target.qcd")};
     },
     "set.qcd -> sub/middle.qcd; sub/; sub/middle.qcd -> target.qcd; sub/target.qcd (1); "},
    {"DanglingLink",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.File("sub"));
       Link("sub/new.qcd", d.File("set.qcd"));
       return std::vector<std::string>{d.File("sub/new.qcd")};
     },
     "set.qcd -> sub/new.qcd; sub/; sub/new.qcd (1); ", true},
    {"HardLinks",
     [](const TempDir& d) {
       WriteBytes(d.File("set.qcd"), kOldSet);
       if (::link(d.File("set.qcd").c_str(), d.File("other.qcd").c_str()) != 0) {
         ADD_FAILURE() << "cannot link other.qcd";
       }
       return std::vector<std::string>{d.File("set.qcd"), d.File("other.qcd")};
     },
     "other.qcd (2); set.qcd (2); "},
};

std::string Sorted(std::string listing) {
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < listing.size();) {
    const std::size_t end = listing.find("; ", at);
    entries.push_back(listing.substr(at, end + 2 - at));
    at = end + 2;
  }
  std::sort(entries.begin(), entries.end());
  std::string sorted;
  for (const std::string& entry : entries) sorted += entry;
  return sorted;
}

class LinkSaveTest : public ::testing::TestWithParam<std::tuple<LinkCase, Road>> {};

TEST_P(LinkSaveTest, WritesTheFileTheLinksName) {
  const auto& [link, road] = GetParam();
  TempDir dir;
  const std::vector<std::string> targets = link.make(dir);
  const ChildResult result = RunDriver(Args(road, dir.File("set.qcd")));
  const std::string set = (road == Road::EditorSave ? kOldSet : "") + testing::NewSet(kCards);
  EXPECT_EQ(result.out, Saved(road, set));
  EXPECT_TRUE(result.Exited(0)) << result.Ending();
  for (const std::string& target : targets) EXPECT_EQ(ReadBytes(target), set) << target;
  std::string listing = link.listing;
  if (const std::size_t at = listing.find("<dir>"); at != std::string::npos) {
    listing.replace(at, 5, dir.path().string());
  }
  EXPECT_EQ(Sorted(Listing(dir)), Sorted(listing));
}

std::vector<std::tuple<LinkCase, Road>> LinkSaves() {
  std::vector<std::tuple<LinkCase, Road>> saves;
  for (const LinkCase& link : kLinks) {
    for (const Road road : {Road::Routine, Road::EditorSave, Road::EditorSaveAs}) {
      // A dangling link has no set to open, so it is only saved onto.
      if (!(link.dangling && road == Road::EditorSave)) saves.emplace_back(link, road);
    }
  }
  return saves;
}

INSTANTIATE_TEST_SUITE_P(Links, LinkSaveTest, ::testing::ValuesIn(LinkSaves()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  Name(std::get<1>(info.param));
                         });

// Links that lead round in a circle name no file: nothing is written.
TEST(LinkSaveTest, ALoopOfLinksCannotBeCreated) {
  for (const Road road : {Road::Routine, Road::EditorSaveAs}) {
    SCOPED_TRACE(Name(road));
    TempDir dir;
    Link("b.qcd", dir.File("set.qcd"));
    Link("set.qcd", dir.File("b.qcd"));
    const ChildResult result = RunDriver(Args(road, dir.File("set.qcd")));
    const std::string message = "Cannot create file " + dir.File("set.qcd");
    EXPECT_EQ(result.out, road == Road::Routine
                              ? message + "\n"
                              : "save as: error box: " + message +
                                    ".\ncaption: FlashCardSet1*\nmodified: yes\ncards: " +
                                    std::to_string(kCards) + " as before\n");
    EXPECT_EQ(Sorted(Listing(dir)), Sorted("b.qcd -> set.qcd; set.qcd -> b.qcd; "));
  }
}

}  // namespace
}  // namespace mnemora

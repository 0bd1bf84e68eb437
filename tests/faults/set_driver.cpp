// Saves or opens a set file the way the windows do, and prints what happened,
// so that fault tests can run the real routines under strace, capsh or a kill.
//
//   mnemora_set_driver save <path> <cards>   writes <cards> generated cards
//   mnemora_set_driver open <path>           reads and decodes the set
//   mnemora_set_driver resave <from> <to>
//       opens the set <from> and saves it to <to> as the editor does,
//       printing "saving" just before the save, so that a test can kill the
//       save at a moment of its choosing
//
// Prints "saved <bytes> bytes" or "opened <lines> lines, <bytes> bytes" and
// exits 0, or prints the error's message and exits 1.
//
// The same runs through the real windows (window_modes.h) print what the window
// showed and holds afterwards, and exit 0.
#include <iostream>
#include <string>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/linelist.h"
#include "cards/setfile.h"
#include "tests/faults/window_modes.h"

namespace mnemora {
namespace {

// The line list the editor would save: card lines, encoded.
LineList GeneratedSet(int cards) {
  LineList list;
  list.Reserve(cards);
  for (int i = 0; i < cards; ++i) {
    list.Add("card " + std::to_string(i) + " caf\xE9 -=- back " + std::to_string(i));
  }
  EncodeSetLines(list);
  return list;
}

long long Bytes(const LineList& list) {
  long long bytes = 0;
  for (int i = 0; i < list.Count(); ++i) bytes += static_cast<long long>(list.Text(i).size());
  return bytes;
}

std::string Save(const std::string& path, int cards) {
  const LineList list = GeneratedSet(cards);
  list.SaveToFile(path);
  return "saved " + std::to_string(Bytes(list) + 2LL * list.Count()) + " bytes";
}

std::string Resave(const std::string& from, const std::string& to) {
  LineList list;
  list.LoadFromFile(from);
  DecodeSetLines(list);
  std::cout << "saving" << std::endl;
  SaveSetFile(list, to);
  return "saved";
}

std::string Open(const std::string& path) {
  LineList list;
  list.LoadFromFile(path);
  DecodeSetLines(list);
  AttachCards(list);
  return "opened " + std::to_string(list.Count()) + " lines, " + std::to_string(Bytes(list)) +
         " bytes";
}

}  // namespace
}  // namespace mnemora

int main(int argc, char** argv) {
  // As the program starts, whichever way the driver goes on.
  mnemora::LetFileSizeLimitFailWrites();
  const std::string command = argc > 1 ? argv[1] : "";
  const bool routine = (command == "save" && argc == 4) || (command == "open" && argc == 3) ||
                       (command == "resave" && argc == 4);
  if (!routine && command.find('-') != std::string::npos) {
    try {
      const std::string report = mnemora::RunWindowMode(argc, argv);
      std::cout << report << std::flush;
      return report.empty() ? 2 : 0;
    } catch (const std::exception& e) {
      std::cout << "driver failed: " << e.what() << std::endl;
      return 3;
    }
  }
  if (!routine) {
    std::cerr << "usage: mnemora_set_driver save <path> <cards> | open <path> |\n"
                 "       resave <from> <to> |\n"
                 "       editor-save <path> <cards> | editor-save-as <path> <cards> |\n"
                 "       editor-open <good> <bad> |\n"
                 "       study-open <good> <bad> |\n"
                 "       editor-select <set> | study-show <set>\n";
    return 2;
  }
  try {
    if (command == "open") {
      std::cout << mnemora::Open(argv[2]) << std::endl;
    } else if (command == "save") {
      std::cout << mnemora::Save(argv[2], std::stoi(argv[3])) << std::endl;
    } else {
      std::cout << mnemora::Resave(argv[2], argv[3]) << std::endl;
    }
    return 0;
  } catch (const mnemora::Error& e) {
    std::cout << e.what() << std::endl;
    return 1;
  }
}

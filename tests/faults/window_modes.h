#pragma once

#include <string>

namespace mnemora {

// The driver's modes that run a real window (offscreen, dialogs by script):
//
//   editor-save <set> <cards>   opens <set> in an editor, adds <cards> cards
//                               and saves with Save Set
//   editor-save-as <path> <cards>
//                               adds <cards> cards to a new editor and saves
//                               them with Save Set As, the dialog answered <path>
//   editor-open <good> <bad>    opens <good> in an editor, adds a card, opens <bad>
//   study-open <good> <bad>     opens <good> in a study window, starts, opens <bad>
//   editor-select <set>         opens <set> in an editor, clicks its first card,
//                               then its second
//   study-show <set>            opens <set> in a study window, starts, and gives
//                               the first card a wrong answer
//
// The last two also print the address space the driver takes once the set is
// open ("address space after the open: <KiB>"); with MNEMORA_TEST_ROOM_KIB
// set, they then limit it (RLIMIT_AS) to that many KiB more.
//
// Each gives the report of what the window showed and holds afterwards, or an
// empty text for arguments that name no such mode.
std::string RunWindowMode(int argc, char** argv);

}  // namespace mnemora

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
//
// Each gives the report of what the window showed and holds afterwards, or an
// empty text for arguments that name no such mode.
std::string RunWindowMode(int argc, char** argv);

}  // namespace mnemora

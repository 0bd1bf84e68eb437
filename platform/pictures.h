#pragma once

#include <QIcon>

namespace mnemora {

// The program's own pictures, drawn in code so they stay sharp at any scale.
enum class PictureId {
  AppIcon,     // the window icon of the program
  FlashCards,  // main tool bar: new editor window
  Study,       // main tool bar: new study window
  About,       // main tool bar: the About box
  NewSet,      // editor: start a new set
  OpenSet,     // editor and study window: open a set file (an open yellow folder)
  SaveSet,     // editor: save the set
  SaveSetAs,   // editor: save the set under another name
};

// Every mode of the icon is drawn at the size and pixel ratio asked for; the
// Disabled mode is a greyed, faded form of the picture.
QIcon Picture(PictureId id);

// The picture as an image of size x size device pixels (a square); for tests
// and for callers that paint by hand.
QImage PictureImage(PictureId id, int size, QIcon::Mode mode = QIcon::Normal);

}  // namespace mnemora

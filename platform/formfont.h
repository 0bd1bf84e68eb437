#pragma once

#include <QFont>

namespace mnemora {

// The font of every window: a plain sans serif with 11-pixel characters. The
// windows are laid out in pixels for it, so it does not follow the desktop's.
QFont FormFont();

// The card boxes' font: Arial with 11-pixel characters, or the font with
// Arial's widths that stands in for it.
QFont CardBoxFont();

}  // namespace mnemora

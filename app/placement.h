#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace mnemora {

// Where a window of the given outer size stands when centred on the desktop:
// never above or left of the screen's origin, however small the desktop is.
QPoint CentredOnDesktop(QSize outer, const QRect& desktop);

// Where the index-th window opened in a frame stands: each one a step further
// right and down than the one before, back to the top left corner once the next
// would start past the middle of the frame's area. Windows that then stick out
// are reached with the frame's scroll bars.
QPoint CascadePosition(int index, QSize area, int step);

// The available area of the screen that new windows appear on.
QRect Desktop();

}  // namespace mnemora

#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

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

// A window centred on the desktop: its client area's size and its frame's top
// left corner, given the margins of the frame around the client area. With an
// outer size the whole window, frame included, has that size; without one the
// client area keeps its size and the frame adds to it.
struct Placement {
  QSize client;
  QPoint frame_at;
};
Placement CentredPlacement(std::optional<QSize> outer, QSize client, QMargins frame,
                           const QRect& desktop);

// Centres a top-level window when it is first shown, and once more when the
// window manager has framed it: on X11 the frame's margins are known only
// after the window is on the screen, so the first placement counts without
// them. Lives as long as the window it places.
class CentredWindow final : public QObject {
 public:
  CentredWindow(QWidget& window, std::optional<QSize> outer);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(QMargins frame);

  QWidget& window_;
  std::optional<QSize> outer_;
  std::optional<QMargins> placed_with_;
  bool framed_ = false;
};

}  // namespace mnemora

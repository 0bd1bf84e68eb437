#include "app/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace mnemora {
namespace {

QMargins FrameOf(const QWidget& window) {
  return window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
}

}  // namespace

QPoint CentredOnDesktop(QSize outer, const QRect& desktop) {
  return {std::max(0, desktop.x() + (desktop.width() - outer.width()) / 2),
          std::max(0, desktop.y() + (desktop.height() - outer.height()) / 2)};
}

QPoint CascadePosition(int index, QSize area, int step) {
  const int places = std::max(0, std::min(area.width(), area.height()) / 2) / step + 1;
  const int offset = (index % places) * step;
  return {offset, offset};
}

QRect Desktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

Placement CentredPlacement(std::optional<QSize> outer, QSize client, QMargins frame,
                           const QRect& desktop) {
  if (outer) client = outer->shrunkBy(frame);
  return {client, CentredOnDesktop(client.grownBy(frame), desktop)};
}

CentredWindow::CentredWindow(QWidget& window, std::optional<QSize> outer)
    : window_(window), outer_(outer) {
  window_.installEventFilter(this);
}

// Qt learns the margins when the window manager has reparented the window into
// its frame, before the window is first exposed on the screen; the window
// itself hears of it only by that exposure, which goes to its QWindow. Only the
// first change counts: later ones (the user maximising the window, say) leave
// it where the user put it.
bool CentredWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Show && !placed_with_) {
    Place(FrameOf(window_));
    if (window_.windowHandle() != nullptr) window_.windowHandle()->installEventFilter(this);
  } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose && !framed_ &&
             placed_with_ && FrameOf(window_) != *placed_with_ &&
             window_.windowState() == Qt::WindowNoState) {
    framed_ = true;
    Place(FrameOf(window_));
  }
  return false;
}

// One request for the size and the place together: given apart, Openbox now
// and then kept the size and dropped the place. The geometry of a window is
// that of its client area, which starts inside the frame.
void CentredWindow::Place(QMargins frame) {
  placed_with_ = frame;
  const Placement placement = CentredPlacement(outer_, window_.size(), frame, Desktop());
  window_.setGeometry(
      QRect(placement.frame_at + QPoint(frame.left(), frame.top()), placement.client));
}

}  // namespace mnemora

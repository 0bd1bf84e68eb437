#include "app/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace mnemora {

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

}  // namespace mnemora

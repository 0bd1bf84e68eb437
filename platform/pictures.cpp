#include "platform/pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <memory>

namespace mnemora {
namespace {

// Every picture is drawn on a 16 x 16 grid; the painter is scaled to the size
// asked for. Outlines sit on half units so they meet whole pixels at 16 x 16.
constexpr qreal kGrid = 16.0;
const QColor kInk(40, 40, 48);

QPen Ink(qreal width = 1.0) {
  return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawCard(QPainter& p, const QRectF& card, const QColor& fill) {
  p.setPen(Ink());
  p.setBrush(fill);
  p.drawRoundedRect(card, 1, 1);
}

void DrawFlashCards(QPainter& p) {
  DrawCard(p, QRectF(1.5, 2.5, 9, 7), QColor(243, 214, 120));
  DrawCard(p, QRectF(5.5, 6.5, 9, 7), Qt::white);
  p.setPen(QPen(QColor(90, 130, 200), 1));
  p.drawLine(QPointF(7.5, 9), QPointF(12.5, 9));
  p.drawLine(QPointF(7.5, 11), QPointF(11, 11));
}

void DrawStudy(QPainter& p) {
  // An open book: a red cover behind two pages that dip towards the spine.
  p.setPen(Ink());
  p.setBrush(QColor(176, 48, 48));
  p.drawPolygon(
      QPolygonF({{0.5, 4.5}, {8, 5.5}, {15.5, 4.5}, {15.5, 13.5}, {8, 14.5}, {0.5, 13.5}}));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{1.5, 3}, {8, 4.5}, {8, 13}, {1.5, 11.5}}));
  p.drawPolygon(QPolygonF({{14.5, 3}, {8, 4.5}, {8, 13}, {14.5, 11.5}}));
  p.setPen(QPen(QColor(90, 130, 200), 0.8));
  for (qreal y : {6.0, 8.0, 10.0}) {
    p.drawLine(QPointF(3, y - 1), QPointF(6.5, y));
    p.drawLine(QPointF(9.5, y), QPointF(13, y - 1));
  }
}

void DrawAbout(QPainter& p) {
  QRadialGradient shade(QPointF(6, 5), 10);
  shade.setColorAt(0, QColor(110, 160, 235));
  shade.setColorAt(1, QColor(25, 70, 160));
  p.setPen(QPen(QColor(20, 50, 120), 1));
  p.setBrush(shade);
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 4.3), 1.4, 1.4);
  p.drawRoundedRect(QRectF(6.8, 6.6, 2.4, 6.4), 0.6, 0.6);
}

void DrawNewSet(QPainter& p) {
  // A blank page with a folded corner.
  p.setPen(Ink());
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{2.5, 0.5}, {10, 0.5}, {13.5, 4}, {13.5, 15.5}, {2.5, 15.5}}));
  p.setBrush(QColor(215, 215, 222));
  p.drawPolygon(QPolygonF({{10, 0.5}, {10, 4}, {13.5, 4}}));
}

void DrawOpenSet(QPainter& p) {
  // An open yellow folder: the back with its tab, then the front leaning out.
  p.setPen(Ink());
  p.setBrush(QColor(214, 168, 40));
  p.drawPolygon(QPolygonF({{0.5, 3.5}, {5, 3.5}, {6.5, 5}, {13.5, 5}, {13.5, 13.5}, {0.5, 13.5}}));
  QLinearGradient front(QPointF(0, 7), QPointF(0, 14));
  front.setColorAt(0, QColor(255, 230, 120));
  front.setColorAt(1, QColor(240, 196, 60));
  p.setBrush(front);
  p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}}));
}

void DrawFloppy(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(QColor(50, 90, 170));
  p.drawPolygon(QPolygonF({{1.5, 1.5}, {13, 1.5}, {14.5, 3}, {14.5, 14.5}, {1.5, 14.5}}));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 1.5, 9, 6));
  p.setPen(QPen(QColor(150, 150, 160), 0.8));
  p.drawLine(QPointF(5, 3.5), QPointF(11, 3.5));
  p.drawLine(QPointF(5, 5.5), QPointF(11, 5.5));
  p.setPen(Ink());
  p.setBrush(QColor(200, 200, 208));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 90, 170));
  p.drawRect(QRectF(9, 10.5, 1.5, 3));
}

void DrawSaveSetAs(QPainter& p) {
  p.save();
  p.scale(0.8, 0.8);
  DrawFloppy(p);
  p.restore();
  // A pencil across the lower right corner, writing the new name.
  p.save();
  p.translate(12.2, 11.8);
  p.rotate(-45);
  p.setPen(Ink(0.8));
  p.setBrush(QColor(250, 190, 40));
  p.drawRect(QRectF(-4.5, -1.2, 7, 2.4));
  p.setBrush(QColor(235, 200, 160));
  p.drawPolygon(QPolygonF({{2.5, -1.2}, {5, 0}, {2.5, 1.2}}));
  p.setBrush(QColor(230, 120, 140));
  p.drawRect(QRectF(-6, -1.2, 1.5, 2.4));
  p.restore();
}

void DrawAppIcon(QPainter& p) {
  // A blue tile with two cards and a green tick: cards that were learnt.
  QLinearGradient tile(QPointF(0, 0), QPointF(0, 16));
  tile.setColorAt(0, QColor(60, 100, 170));
  tile.setColorAt(1, QColor(20, 40, 80));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
  p.save();
  p.translate(8, 8);
  p.rotate(-12);
  DrawCard(p, QRectF(-6, -5, 10, 7), QColor(243, 214, 120));
  p.rotate(20);
  DrawCard(p, QRectF(-4.5, -2.5, 10, 7), Qt::white);
  p.restore();
  p.setPen(QPen(QColor(40, 170, 70), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{5.5, 9}, {7.5, 11.5}, {12.5, 5.5}}));
}

void Draw(QPainter& p, PictureId id) {
  switch (id) {
    case PictureId::AppIcon:
      return DrawAppIcon(p);
    case PictureId::FlashCards:
      return DrawFlashCards(p);
    case PictureId::Study:
      return DrawStudy(p);
    case PictureId::About:
      return DrawAbout(p);
    case PictureId::NewSet:
      return DrawNewSet(p);
    case PictureId::OpenSet:
      return DrawOpenSet(p);
    case PictureId::SaveSet:
      return DrawFloppy(p);
    case PictureId::SaveSetAs:
      return DrawSaveSetAs(p);
  }
}

// The disabled look: the picture in light greys, somewhat faded.
void Grey(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = QColor::fromRgba(row[x]);
      const int grey = 120 + qGray(c.rgb()) / 3;
      row[x] = qRgba(grey, grey, grey, c.alpha() - c.alpha() / 4);
    }
  }
}

class PictureEngine final : public QIconEngine {
 public:
  explicit PictureEngine(PictureId id) : id_(id) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    QImage image = PictureImage(id_, qRound(side * ratio), mode);
    image.setDevicePixelRatio(ratio);
    const QPointF corner(rect.x() + (rect.width() - side) / 2.0,
                         rect.y() + (rect.height() - side) / 2.0);
    painter->drawImage(QRectF(corner, QSizeF(side, side)), image);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return std::make_unique<PictureEngine>(id_).release(); }
  QString key() const override { return QStringLiteral("mnemora.picture"); }

 private:
  PictureId id_;
};

}  // namespace

QImage PictureImage(PictureId id, int size, QIcon::Mode mode) {
  if (size <= 0) return QImage();
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    Draw(painter, id);
  }
  if (mode == QIcon::Disabled) Grey(image);
  return image;
}

// QIcon takes over the engine.
QIcon Picture(PictureId id) { return QIcon(std::make_unique<PictureEngine>(id).release()); }

}  // namespace mnemora

#include "app/banner.h"

#include <QFile>
#include <QLabel>

#include "cards/errors.h"
#include "platform/jpeg.h"

// The resources live in a static library, so nothing would pull them into the
// program unless someone registers them; Q_INIT_RESOURCE must stand outside
// any namespace.
static void RegisterAppResources() { Q_INIT_RESOURCE(app); }

namespace mnemora {

QByteArray BannerJpeg(BannerScale scale) {
  static const bool registered = (RegisterAppResources(), true);
  (void)registered;
  QFile file(scale == BannerScale::Double ? QStringLiteral(":/mnemora/banner@2x.jpg")
                                          : QStringLiteral(":/mnemora/banner.jpg"));
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error("Cannot open file " + file.fileName().toStdString());
  }
  return file.readAll();
}

QPixmap BannerPicture(qreal device_pixel_ratio) {
  if (device_pixel_ratio <= 1.0) return QPixmap::fromImage(DecodeJpeg(BannerJpeg()));
  // Shrinking the double-size picture for ratios between 1 and 2 keeps it
  // sharper than blowing up the single one would.
  QPixmap pixmap = QPixmap::fromImage(DecodeJpeg(BannerJpeg(BannerScale::Double)));
  pixmap.setDevicePixelRatio(2.0);
  return pixmap;
}

QLabel* MakeBannerImage(QWidget* parent, const QRect& geometry) {
  auto* image = new QLabel(parent);
  image->setObjectName(QStringLiteral("Image1"));
  image->setGeometry(geometry);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image->setPixmap(BannerPicture(image->devicePixelRatioF()));
  // What the picture says, for those who cannot see it.
  image->setAccessibleName(QStringLiteral("Mnemora"));
  return image;
}

}  // namespace mnemora

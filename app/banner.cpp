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

QByteArray BannerJpeg() {
  static const bool registered = (RegisterAppResources(), true);
  (void)registered;
  QFile file(QStringLiteral(":/mnemora/banner.jpg"));
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error("Cannot open file " + file.fileName().toStdString());
  }
  return file.readAll();
}

QPixmap BannerPicture() { return QPixmap::fromImage(DecodeJpeg(BannerJpeg())); }

QLabel* MakeBannerImage(QWidget* parent, const QRect& geometry) {
  auto* image = new QLabel(parent);
  image->setObjectName(QStringLiteral("Image1"));
  image->setGeometry(geometry);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image->setPixmap(BannerPicture());
  return image;
}

}  // namespace mnemora

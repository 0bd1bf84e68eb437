#include "platform/pictures.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>
#include <QPixmap>

namespace mnemora {
namespace {

constexpr PictureId kAll[] = {PictureId::AppIcon, PictureId::FlashCards, PictureId::Study,
                              PictureId::About,   PictureId::NewSet,     PictureId::OpenSet,
                              PictureId::SaveSet, PictureId::SaveSetAs};

// Pixmaps keep premultiplied colours; compare in that form.
QImage Premultiplied(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int Opaque(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
  }
  return count;
}

TEST(Picture, EveryPictureIsDrawnAndDiffersFromTheOthers) {
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    const QImage image = PictureImage(kAll[i], 16);
    EXPECT_GT(Opaque(image), 40) << "picture " << i << " is nearly empty";
    EXPECT_LT(Opaque(image), 256) << "picture " << i << " left no transparent pixel";
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(image, PictureImage(kAll[j], 16)) << i << " and " << j;
    }
  }
}

TEST(Picture, IsDrawnAtTheDevicePixelRatioNotScaledUp) {
  for (PictureId id : kAll) {
    const QIcon icon = Picture(id);
    ASSERT_FALSE(icon.isNull());
    for (qreal ratio : {1.0, 1.5, 2.0}) {
      const QPixmap pixmap = icon.pixmap(QSize(16, 16), ratio);
      const int side = qRound(16 * ratio);
      EXPECT_EQ(pixmap.size(), QSize(side, side)) << ratio;
      EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
      EXPECT_EQ(Premultiplied(pixmap.toImage()), Premultiplied(PictureImage(id, side)))
          << static_cast<int>(id) << " at " << ratio;
    }
  }
}

TEST(Picture, TheDisabledFormIsAGreyedCopy) {
  for (PictureId id : kAll) {
    const QImage normal = PictureImage(id, 16);
    const QImage disabled = Picture(id)
                                .pixmap(QSize(16, 16), 1.0, QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(disabled.size(), QSize(16, 16));
    EXPECT_NE(disabled, normal);
    bool coloured = false;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QRgb before = normal.pixel(x, y);
        const QRgb after = disabled.pixel(x, y);
        coloured |= qRed(before) != qBlue(before);
        EXPECT_EQ(qAlpha(after) == 0, qAlpha(before) == 0) << "same outline at " << x << "," << y;
        if (qAlpha(after) > 0) {
          EXPECT_TRUE(qRed(after) == qGreen(after) && qGreen(after) == qBlue(after))
              << "not grey at " << x << "," << y;
        }
      }
    }
    EXPECT_TRUE(coloured) << "the normal form has colour to lose";
  }
}

}  // namespace
}  // namespace mnemora

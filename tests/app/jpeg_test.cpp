#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/banner.h"
#include "cards/errors.h"
#include "tests/support/qt_printers.h"

namespace mnemora {
namespace {

// Encodes a picture of the given size, greyscale or colour, whose pixels follow
// Pixel(); at quality 100 the decoded values stay within a few steps of it.
int Pixel(int x, int y, int channel) { return (x * 37 + y * 11 + channel * 80) % 256; }

QByteArray EncodeJpeg(int width, int height, bool grey) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // Full colour resolution, so single pixels keep their colour.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width * info.input_components));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < info.input_components; ++c) {
        row[static_cast<std::size_t>(x * info.input_components + c)] =
            static_cast<unsigned char>(Pixel(x, y, c));
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  std::free(out);
  return bytes;
}

TEST(DecodeJpeg, DecodesTheBannerAtItsSize) {
  const QImage banner = DecodeJpeg(BannerJpeg());
  EXPECT_EQ(banner.size(), QSize(253, 48));
  // The deep blue band along the bottom edge, below the letters.
  const QColor band = banner.pixelColor(200, 46);
  EXPECT_GT(band.blue(), band.red() + 10);
  EXPECT_LT(band.value(), 100);
}

// Average difference of the colour channels, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
             std::abs(p.blue() - q.blue());
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

TEST(BannerPicture, ScaledScreensGetTheSamePictureDrawnAtTwiceTheSize) {
  const QPixmap single = BannerPicture(1.0);
  EXPECT_EQ(single.size(), QSize(253, 48));
  for (qreal ratio : {1.5, 2.0}) {
    const QPixmap doubled = BannerPicture(ratio);
    EXPECT_EQ(doubled.size(), QSize(506, 96)) << ratio;
    EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(253, 48)) << ratio;
  }
  // Shrunk back to the single size it must be that very picture, not another.
  const QImage shrunk =
      BannerPicture(2.0).toImage().scaled(253, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_LT(MeanDifference(shrunk, single.toImage()), 12.0);
  EXPECT_GT(MeanDifference(shrunk, single.toImage().mirrored(true, false)), 25.0)
      << "the comparison must tell pictures apart";
}

TEST(DecodeJpeg, DecodesGreyAndColourPicturesOfAnySize) {
  struct Case {
    int width;
    int height;
    bool grey;
  };
  const Case cases[] = {
      {1, 1, true}, {1, 1, false}, {17, 3, true}, {17, 3, false}, {40, 33, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.grey ? " grey" : " colour"));
    const QImage image = DecodeJpeg(EncodeJpeg(c.width, c.height, c.grey));
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(image.isGrayscale(), c.grey);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        const int expected[] = {Pixel(x, y, 0), c.grey ? Pixel(x, y, 0) : Pixel(x, y, 1),
                                c.grey ? Pixel(x, y, 0) : Pixel(x, y, 2)};
        EXPECT_NEAR(pixel.red(), expected[0], 6) << x << "," << y;
        EXPECT_NEAR(pixel.green(), expected[1], 6) << x << "," << y;
        EXPECT_NEAR(pixel.blue(), expected[2], 6) << x << "," << y;
      }
    }
  }
}

TEST(DecodeJpeg, DamagedDataRaisesAnErrorInsteadOfCrashing) {
  const QByteArray banner = BannerJpeg();
  QByteArray bad_marker = banner;
  bad_marker[3] = '\x00';  // the first segment's marker
  QByteArray zeroed_tail = banner;
  zeroed_tail.replace(banner.size() / 2, banner.size() / 2, QByteArray(banner.size() / 2, '\0'));
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"empty", QByteArray()},
      {"text", QByteArray("garbage bytes, not a picture")},
      {"only the start marker", banner.left(2)},
      {"header without picture data", banner.left(200)},
      {"cut in the middle", banner.left(banner.size() / 2)},
      {"last bytes missing", banner.left(banner.size() - 2)},
      {"broken segment marker", bad_marker},
      {"zeroed second half", zeroed_tail},
  };
  for (const auto& [name, bytes] : cases) {
    try {
      DecodeJpeg(bytes);
      ADD_FAILURE() << name << ": decoded without an error";
    } catch (const Error& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot decode the JPEG picture: "))
          << name << ": " << e.what();
    }
  }
}

TEST(DecodeJpeg, ManyFailuresInARowLeaveTheDecoderUsable) {
  const QByteArray cut = BannerJpeg().left(1000);
  for (int i = 0; i < 200; ++i) EXPECT_THROW(DecodeJpeg(cut), Error);
  EXPECT_EQ(DecodeJpeg(BannerJpeg()).size(), QSize(253, 48));
}

}  // namespace
}  // namespace mnemora

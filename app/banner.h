#pragma once

#include <QPixmap>
#include <QRect>

class QLabel;
class QWidget;

namespace mnemora {

// The banner of the main window and the About box, decoded from a JPEG that is
// built into the program: 253 x 48 pixels on a screen of device pixel ratio 1;
// above that, the same picture drawn at twice the size and shown at the same
// logical size, so scaled screens show it sharp. Raises mnemora::Error when it
// cannot be decoded.
QPixmap BannerPicture(qreal device_pixel_ratio = 1.0);

// The label Image1 that shows the banner at its natural size, top left.
QLabel* MakeBannerImage(QWidget* parent, const QRect& geometry);

// The banner's JPEG bytes as built into the program, at its own size or at
// twice that size.
enum class BannerScale { Single, Double };
QByteArray BannerJpeg(BannerScale scale = BannerScale::Single);

}  // namespace mnemora

#pragma once

#include <QPixmap>
#include <QRect>

class QLabel;
class QWidget;

namespace mnemora {

// The banner of the main window and the About box, decoded from the JPEG that
// is built into the program. Raises mnemora::Error when it cannot be decoded.
QPixmap BannerPicture();

// The label Image1 that shows the banner at its natural size, top left.
QLabel* MakeBannerImage(QWidget* parent, const QRect& geometry);

// The banner's JPEG bytes as built into the program.
QByteArray BannerJpeg();

}  // namespace mnemora

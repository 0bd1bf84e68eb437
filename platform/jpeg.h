#pragma once

#include <QByteArrayView>
#include <QImage>

namespace mnemora {

// Decodes a baseline or progressive JPEG (greyscale or colour) with libjpeg.
// Damaged or unsupported data, a warning about corrupt data included, raises
// mnemora::Error with libjpeg's own description; nothing is printed.
QImage DecodeJpeg(QByteArrayView bytes);

}  // namespace mnemora

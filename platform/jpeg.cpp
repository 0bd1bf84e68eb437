#include "platform/jpeg.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jpeglib.h>

#include "cards/errors.h"

namespace mnemora {
namespace {

// libjpeg reports a failure by calling error_exit, which must not return. We
// jump back to the setjmp in Decode and raise the C++ exception from there, so
// no exception ever travels through libjpeg's C frames.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->pub.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about corrupt data, after which libjpeg would go on and
// paint grey where the data ran out; a half-decoded picture is a failure too.
// The other levels are trace messages, which we never show.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) OnError(info);
}

struct Decoder {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  QImage image;

  Decoder() {
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnMessage;
  }
  ~Decoder() { jpeg_destroy_decompress(&info); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

// Declares no object with a destructor, so the jump from OnError into it skips
// none; everything the jump must not lose lives in the caller's Decoder.
bool Decode(Decoder& d, const unsigned char* data, unsigned long size) {
  if (setjmp(d.errors.jump) != 0) return false;
  jpeg_create_decompress(&d.info);
  jpeg_mem_src(&d.info, data, size);
  jpeg_read_header(&d.info, TRUE);
  const bool grey = d.info.jpeg_color_space == JCS_GRAYSCALE;
  d.info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&d.info);
  d.image = QImage(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  if (d.image.isNull()) {
    std::snprintf(d.errors.message, sizeof d.errors.message, "Picture too large (%ux%u)",
                  d.info.output_width, d.info.output_height);
    return false;
  }
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = d.image.scanLine(static_cast<int>(d.info.output_scanline));
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

QImage DecodeJpeg(QByteArrayView bytes) {
  Decoder decoder;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!Decode(decoder, data, static_cast<unsigned long>(bytes.size()))) {
    throw Error(std::string("Cannot decode the JPEG picture: ") + decoder.errors.message);
  }
  return std::move(decoder.image);
}

}  // namespace mnemora

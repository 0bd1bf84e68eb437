// Writes the program's own window icon as PNG files for the desktop's icon
// theme, so the menu shows the very picture the windows carry:
//   mnemora_render_icon <theme folder> <icon name> <size>...
// makes <theme folder>/<size>x<size>/apps/<icon name>.png for every size.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/pictures.h"

namespace {

bool WriteIcon(const QString& theme, const QString& name, int size) {
  const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
  const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
  const QImage image = mnemora::PictureImage(mnemora::PictureId::AppIcon, size);
  if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <theme folder> <icon name> <size>...\n", argv[0]);
    return EXIT_FAILURE;
  }
  const QString theme = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || !WriteIcon(theme, name, size)) return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

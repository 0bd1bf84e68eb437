#include "platform/formfont.h"

#include <QStringList>

namespace mnemora {

QFont FormFont() {
  QFont font;
  // Liberation Sans keeps the narrow widths the layouts were measured with;
  // DejaVu Sans is there on every Debian desktop when it is missing.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QFont CardBoxFont() {
  QFont font;
  font.setFamilies(
      {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace mnemora

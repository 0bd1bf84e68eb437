#include "editor/newset.h"

#include "platform/formfont.h"

namespace mnemora {

TFormNewSet::TFormNewSet(QWidget* owner, const QString& name) : QWidget(owner) {
  setObjectName(QStringLiteral("FormNewSet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(FormFont());
  setWindowTitle(name);
  resize(449, 309);
}

}  // namespace mnemora

#include "study/studywindow.h"

#include "platform/formfont.h"

namespace mnemora {

TFormStudySet::TFormStudySet(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("FormStudySet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(FormFont());
  setWindowTitle(QStringLiteral("Study Set"));
  resize(538, 373);
}

}  // namespace mnemora

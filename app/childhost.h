#pragma once

#include <QScrollArea>

namespace mnemora {

// Carries one child window (an editor or study form) inside the frame. The form
// is a plain widget laid out for the size it has when it is handed over; this
// host never lets it shrink below that size, shows scroll bars instead when the
// frame around it is made smaller, and lets it grow when it is made larger. The
// form's caption becomes the host's, so the frame's title bar follows it,
// showing the caption as written.
class ChildHost final : public QScrollArea {
  Q_OBJECT

 public:
  // Takes over the form.
  explicit ChildHost(QWidget* form);

  QWidget* Form() const { return widget(); }

  // Asks the form's close query and nothing else: the form stays open whatever
  // it answers. An exception from the query counts as a refusal.
  bool AgreesToClose();

  // The form's laid-out size, so the frame opens just large enough for it.
  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace mnemora

#include "platform/statusnote.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

namespace mnemora {
namespace {

// A label heard once, as it is shown: a screen reader reads a notification
// when it appears, and a plain label only when the user goes to it.
class AccessibleStatusNote final : public QAccessibleWidget {
 public:
  explicit AccessibleStatusNote(StatusNote* note)
      : QAccessibleWidget(note, QAccessible::Notification) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* StatusNoteFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(StatusNote::staticMetaObject.className())) return nullptr;
  auto* note = qobject_cast<StatusNote*>(object);
  return note == nullptr ? nullptr : new AccessibleStatusNote(note);
}

}  // namespace

StatusNote::StatusNote(QWidget* parent) : QLabel(parent) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&StatusNoteFactory); });
  setTextFormat(Qt::PlainText);
}

void StatusNote::Show(const QString& text) {
  setText(text);
  if (text.isEmpty() || !QAccessible::isActive()) return;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace mnemora

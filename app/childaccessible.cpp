#include "app/childaccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMdiSubWindow>
#include <mutex>

#include "app/childhost.h"

namespace mnemora {
namespace {

// A child window of the frame as a screen reader sees it: a window named by
// its form's caption, holding the form's host, as Qt shows frame windows.
class AccessibleChildWindow final : public QAccessibleWidget {
 public:
  explicit AccessibleChildWindow(QMdiSubWindow* window)
      : QAccessibleWidget(window, QAccessible::Window) {}

  QString text(QAccessible::Text kind) const override {
    const QWidget* form = Form();
    if (kind == QAccessible::Name && form != nullptr) return form->windowTitle();
    return QAccessibleWidget::text(kind);
  }

  int childCount() const override { return Window()->widget() != nullptr ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && Window()->widget() != nullptr
               ? QAccessible::queryAccessibleInterface(Window()->widget())
               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == Window()->widget() ? 0 : -1;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = !Window()->isMinimized();
    state.focused = Window()->isAncestorOf(QApplication::focusWidget());
    return state;
  }

 private:
  QMdiSubWindow* Window() const { return static_cast<QMdiSubWindow*>(widget()); }
  const QWidget* Form() const {
    const auto* host = qobject_cast<const ChildHost*>(Window()->widget());
    return host != nullptr ? host->Form() : nullptr;
  }
};

QAccessibleInterface* ChildWindowFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(QMdiSubWindow::staticMetaObject.className())) return nullptr;
  auto* window = qobject_cast<QMdiSubWindow*>(object);
  return window == nullptr ? nullptr : new AccessibleChildWindow(window);
}

}  // namespace

void InstallChildWindowAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&ChildWindowFactory); });
}

}  // namespace mnemora

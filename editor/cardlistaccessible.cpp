#include "editor/cardlistaccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <mutex>

#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"

namespace mnemora {
namespace {

// The characters of a row's card that its name holds at most.
constexpr std::size_t kLongestName = 1000;

// One row of the list. It names a row, not a card: after a delete or a move the
// row holds another card, and a screen reader asks for its text again.
class AccessibleCardRow final : public QAccessibleInterface {
 public:
  AccessibleCardRow(CardListView* view, int row) : view_(view), row_(row) {}

  bool isValid() const override {
    return view_ != nullptr && view_->model() != nullptr && row_ < view_->model()->rowCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return view_ == nullptr ? nullptr : view_->window()->windowHandle();
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(view_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name || !isValid()) return {};
    const auto* cards = qobject_cast<const CardListModel*>(view_->model());
    if (cards == nullptr) return Index().data(Qt::DisplayRole).toString();
    // A row names its card as far as a listener would follow it; the whole
    // card is in the text boxes once the row is chosen. Naming all of a card of
    // a megabyte cost as much as painting it did.
    const std::string_view line = cards->Line(row_);
    const std::size_t named = RowBytes(line, kLongestName);
    QString name = RowText(line.substr(0, named));
    if (named < line.size()) name += QChar(0x2026);
    return name;
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect place = view_->visualRect(Index());
    return {view_->viewport()->mapToGlobal(place.topLeft()), place.size()};
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const QModelIndex index = Index();
    state.selectable = true;
    state.focusable = true;
    state.selected = view_->selectionModel()->isSelected(index);
    state.focused = view_->hasFocus() && view_->currentIndex() == index;
    const QRect place = view_->visualRect(index);
    state.offscreen = !view_->viewport()->rect().intersects(place);
    state.invisible = state.offscreen;
    return state;
  }

  int Row() const { return row_; }
  const CardListView* View() const { return view_.data(); }

 private:
  QModelIndex Index() const { return view_->model()->index(row_, 0, view_->rootIndex()); }

  QPointer<CardListView> view_;
  int row_;
};

class AccessibleCardList final : public QAccessibleWidget {
 public:
  explicit AccessibleCardList(CardListView* view)
      : QAccessibleWidget(view, QAccessible::List), view_(view) {}

  // The rows' interfaces are the registry's; they go with the list's.
  ~AccessibleCardList() override {
    for (const auto& [row, id] : rows_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override {
    return view_->model() == nullptr ? 0 : view_->model()->rowCount(view_->rootIndex());
  }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Only the rows asked for get an interface, so a million cards cost
    // nothing until a screen reader walks them.
    if (const auto found = rows_.find(index); found != rows_.end()) {
      if (QAccessibleInterface* row = QAccessible::accessibleInterface(found->second)) return row;
    }
    auto* row = new AccessibleCardRow(view_, index);  // owned by the registry from here
    rows_[index] = QAccessible::registerAccessibleInterface(row);
    return row;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* row = dynamic_cast<const AccessibleCardRow*>(child);
    return row != nullptr && row->View() == view_ && row->isValid() ? row->Row() : -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex index = view_->indexAt(view_->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = view_->currentIndex();
    return view_->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
  }

  void ForgetRowsFrom(int first) {
    for (auto row = rows_.lower_bound(first); row != rows_.end(); row = rows_.erase(row)) {
      QAccessible::deleteAccessibleInterface(row->second);
    }
  }

 private:
  CardListView* view_;
  // Ordered, so the rows from one on are dropped without a look at the others.
  mutable std::map<int, QAccessible::Id> rows_;
};

QAccessibleInterface* CardListFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(CardListView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<CardListView*>(object);
  return view == nullptr ? nullptr : new AccessibleCardList(view);
}

}  // namespace

void InstallCardListAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&CardListFactory); });
}

// Without a screen reader no item was handed out that could be out of date.
void CardRowsChanged(CardListView& view, int first) {
  if (!QAccessible::isActive()) return;
  auto* list = dynamic_cast<AccessibleCardList*>(QAccessible::queryAccessibleInterface(&view));
  if (list != nullptr) list->ForgetRowsFrom(std::max(first, 0));
}

}  // namespace mnemora

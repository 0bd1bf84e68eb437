#include "cardbox/cardtextbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "cardbox/boxtext.h"
#include "cardbox/cardtextbox_accessible.h"
#include "cardbox/keyevents.h"
#include "cards/fast/pages.h"
#include "platform/dialogs.h"
#include "platform/handlers.h"

namespace mnemora {
namespace {

// What screen readers hear of a change: its first thousand characters at
// most. A card of megabytes made into one text for them took twice its bytes
// again and held the box for seconds, and a screen reader reads out no more
// of it at once; the text interface still gives them every character.
constexpr std::size_t kHeardBytes = 1000;

QString HeardOf(std::string_view bytes) {
  if (bytes.size() > kHeardBytes) {
    // Half a line break would be heard as a lone CR.
    bytes = bytes.substr(0, bytes[kHeardBytes - 1] == '\r' ? kHeardBytes - 1 : kHeardBytes);
  }
  return ReadableText(bytes);
}

}  // namespace

CardTextBox::CardTextBox(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallCardTextBoxAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(1);
  UpdateMetrics();
}

CardTextBox::~CardTextBox() = default;

void CardTextBox::SetReadOnly(bool read_only) {
  if (read_only_ == read_only) return;
  read_only_ = read_only;
  setAttribute(Qt::WA_InputMethodEnabled, !read_only);
  viewport()->setCursor(read_only ? Qt::ArrowCursor : Qt::IBeamCursor);
  RestartBlinking();
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void CardTextBox::SetText(std::string_view text) {
  if (text == text_) return;
  TakeText(CopyOfBytes(text));
}

void CardTextBox::TakeText(std::string text) {
  if (text == text_) return;
  PutText(PrepareText(std::move(text)));
}

CardTextBox::Prepared CardTextBox::PrepareText(std::string text) {
  Prepared prepared;
  if (text == text_) {
    prepared.unchanged = true;
    return prepared;
  }
  const auto [mismatch, ignored] =
      std::mismatch(text.begin(), text.end(), text_.begin(), text_.end());
  prepared.at = static_cast<std::size_t>(mismatch - text.begin());
  const std::size_t shorter = std::min(text.size(), text_.size());
  std::size_t suffix = 0;
  while (suffix < shorter - prepared.at &&
         text[text.size() - 1 - suffix] == text_[text_.size() - 1 - suffix]) {
    ++suffix;
  }
  prepared.removed = text_.size() - prepared.at - suffix;
  prepared.inserted = text.size() - prepared.at - suffix;
  prepared.gone = Heard(prepared.at, prepared.removed);
  if (QAccessible::isActive()) {
    prepared.heard = HeardOf(std::string_view(text).substr(prepared.at, prepared.inserted));
  }
  const std::size_t from = prepared.at > 0 ? prepared.at - 1 : 0;
  const bool measured = Measure(std::string_view(text).substr(from, prepared.inserted + 2));
  const std::int32_t width = RowWidthFor(text);
  // A few bytes changed in a long text (an accent) lay out again only the
  // rows around them; a new text is laid out whole.
  if (!measured && width == layout_.Width() &&
      2 * (text.size() - prepared.inserted) >= text.size()) {
    prepared.layout = layout_;
    prepared.layout.Replace(text, prepared.at, prepared.removed, prepared.inserted);
  } else {
    prepared.layout.SetMetrics(layout_.GetMetrics());
    prepared.layout.Reset(text, width);
  }
  if (!read_only_ && !text.empty()) {
    history_.Reserve();
    prepared.step.edits.reserve(1);
  }
  prepared.text = std::move(text);
  return prepared;
}

void CardTextBox::PutText(Prepared prepared) {
  if (prepared.unchanged) return;
  const std::size_t at = prepared.at;
  const std::size_t removed = prepared.removed;
  const std::size_t inserted = prepared.inserted;
  // A place in the part that changed goes after the new part, as Qt's own
  // text boxes move their cursors; the view stays where it was.
  const auto moved = [&](std::size_t place) {
    if (place < at) return place;
    if (place > at + removed) return place + inserted - removed;
    return at + inserted;
  };
  text_.swap(prepared.text);
  std::swap(layout_, prepared.layout);
  caret_ = Snapped(moved(caret_));
  anchor_ = Snapped(moved(anchor_));
  column_.reset();
  // With the rows laid out at the width the scroll bar leaves them, its
  // coming or going lays out nothing again.
  FitScrollBar();
  UpdateScrollBar();
  viewport()->update();
  if (QAccessible::isActive()) AnnounceEdit(at, prepared.gone, prepared.heard);
  // A box the program empties starts afresh and lets go of all it held (the
  // soak tests weigh the boxes' heap after every card); a read-only box has
  // nothing to undo: every prompt shown would otherwise stay in its history
  // for as long as the window lived.
  if (read_only_ || text_.empty()) {
    history_.Clear();
    return;
  }
  // The old text becomes what the history keeps, without another copy of a
  // card that may be a megabyte long.
  std::string& old = prepared.text;
  old.erase(at + removed);
  old.erase(0, at);
  // A few bytes changed in a long text (an accent) must not keep the old
  // text's whole buffer in the history.
  if (2 * old.size() < old.capacity()) old.shrink_to_fit();
  prepared.step.edits.push_back({at, std::move(old), inserted});
  prepared.step.caret_after = caret_;
  history_.Add(std::move(prepared.step));
}

int CardTextBox::SelStart() const { return static_cast<int>(std::min(caret_, anchor_)); }

void CardTextBox::SetSelStart(int position) {
  const std::size_t place = Snapped(std::min<std::size_t>(std::max(position, 0), text_.size()));
  MoveCaret(place, false);
}

// A place between the CR and the LF of a break falls back to the line's end.
std::size_t CardTextBox::Snapped(std::size_t position) const {
  if (position > 0 && position < text_.size() && text_[position - 1] == '\r' &&
      text_[position] == '\n') {
    return position - 1;
  }
  return position;
}

std::string CardTextBox::Slice(std::size_t from, std::size_t to) const {
  return text_.substr(from, to - from);
}

std::int32_t CardTextBox::RowWidthFor(std::string_view text) const {
  const std::int32_t width = RowWidth();
  if (width <= 0 || layout_.Overflows(text, width, VisibleRows()) == scroll_bar_) return width;
  const std::int32_t bar = verticalScrollBar()->sizeHint().width() * 64;
  return std::max(0, scroll_bar_ ? width + bar : width - bar);
}

QColor CardTextBox::FontColor() const { return palette().color(QPalette::Text); }

void CardTextBox::SetFontColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Text, color);
  setPalette(colours);
}

void CardTextBox::SetBackgroundColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, color);
  setPalette(colours);
}

// A change whose rows cannot be laid out for lack of memory is taken back:
// the text and its rows stay as they were. Putting back what a replace took
// fits in the room the text had before, so that cannot fail.
void CardTextBox::Replace(std::size_t at, std::string_view removed, std::string_view inserted) {
  const QString gone = Heard(at, removed.size());
  text_.replace(at, removed.size(), inserted);
  try {
    Changed(at, removed.size(), inserted.size(), gone);
  } catch (...) {
    text_.replace(at, inserted.size(), removed);
    throw;
  }
}

void CardTextBox::Swap(TextEdit& edit) {
  std::string taken = Slice(edit.at, edit.at + edit.inserted);
  Replace(edit.at, taken, edit.removed);
  edit.inserted = edit.removed.size();
  edit.removed = std::move(taken);
}

QString CardTextBox::Heard(std::size_t at, std::size_t length) const {
  if (!QAccessible::isActive()) return {};
  return HeardOf(std::string_view(text_).substr(at, length));
}

void CardTextBox::Changed(std::size_t at, std::size_t removed, std::size_t inserted,
                          const QString& gone) {
  // A mouse button held since before the change pressed on a text that is no
  // longer there: the words or lines it took hold of would be places past
  // the new text's end. The selection goes on with the next press.
  press_ = Press::None;
  autoscroll_.stop();
  const std::size_t from = at > 0 ? at - 1 : 0;
  if (Measure(std::string_view(text_).substr(from, inserted + 2))) {
    LayOutAll();
    return Announce(at, gone, inserted);
  }
  const unsigned laid_out = layouts_;
  FitScrollBar();
  if (layouts_ != laid_out) {
    // The scroll bar came or went, and the text was laid out anew for it.
  } else if (RowWidth() != layout_.Width()) {
    LayOutAll();
  } else {
    layout_.Replace(text_, at, removed, inserted);
    UpdateScrollBar();
  }
  viewport()->update();
  Announce(at, gone, inserted);
}

void CardTextBox::Announce(std::size_t at, const QString& gone, std::size_t inserted) const {
  if (QAccessible::isActive()) {
    AnnounceEdit(at, gone, HeardOf(std::string_view(text_).substr(at, inserted)));
  }
}

void CardTextBox::Edit(std::size_t from, std::size_t to, std::string_view bytes, Kind kind,
                       bool join) {
  if (read_only_) return;
  // Half a break left behind would turn the other half into a mark.
  from = Snapped(from);
  to = Snapped(to);
  std::string removed = Slice(from, to);
  Replace(from, removed, bytes);
  caret_ = anchor_ = Snapped(from + bytes.size());
  history_.Record({from, std::move(removed), bytes.size()}, caret_, kind, join);
  column_.reset();
  EnsureCaretVisible();
  RestartBlinking();
  AnnounceCaret();
}

void CardTextBox::ReplaceSelection(std::string_view bytes, Kind kind) {
  Edit(std::min(caret_, anchor_), std::max(caret_, anchor_), bytes, kind);
}

std::string CardTextBox::SelectedText() const {
  return Slice(std::min(caret_, anchor_), std::max(caret_, anchor_));
}

void CardTextBox::SelectAll() {
  SetSelection(0, text_.size());
  PublishSelection();
}

void CardTextBox::Copy() const {
  if (HasSelection()) QApplication::clipboard()->setMimeData(MimeOfSelection().release());
}

void CardTextBox::Cut() {
  if (read_only_ || !HasSelection()) return;
  Copy();
  ReplaceSelection({}, Kind::Other);
}

void CardTextBox::Paste() {
  if (const QMimeData* data = QApplication::clipboard()->mimeData()) InsertFromMime(*data);
}

bool CardTextBox::CanPaste() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // Text that a set file cannot store is still offered: its paste says why
  // nothing goes in, where a greyed item would leave the user guessing.
  return !read_only_ && data != nullptr && data->hasText();
}

void CardTextBox::Undo() {
  if (read_only_) return;
  if (EditStep* step = history_.TakeUndo()) {
    for (auto edit = step->edits.rbegin(); edit != step->edits.rend(); ++edit) Swap(*edit);
    // As in Qt's text boxes: the caret after what came back, nothing selected.
    const TextEdit& first = step->edits.front();
    SetSelection(first.at + first.inserted, first.at + first.inserted);
  }
}

void CardTextBox::Redo() {
  if (read_only_) return;
  if (EditStep* step = history_.TakeRedo()) {
    for (TextEdit& edit : step->edits) Swap(edit);
    SetSelection(step->caret_after, step->caret_after);
  }
}

std::optional<std::string> CardTextBox::Admit(QStringView text, Entry entry) const {
  BoxInput input = BytesFromInput(text);
  if (input.Accepted()) return std::move(input.bytes);
  if (entry == Entry::Pasted) {
    ShowMessage(window(), RefusedInputMessage(input.refused));
  } else {
    QApplication::beep();
  }
  return std::nullopt;
}

bool CardTextBox::InsertFromMime(const QMimeData& data) {
  if (read_only_ || !data.hasText()) return false;
  const std::optional<std::string> bytes = Admit(data.text(), Entry::Pasted);
  if (!bytes) return false;
  ReplaceSelection(*bytes, Kind::Other);
  return true;
}

std::unique_ptr<QMimeData> CardTextBox::MimeOfSelection() const {
  auto data = std::make_unique<QMimeData>();
  data->setText(ReadableText(SelectedText()));
  return data;
}

void CardTextBox::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const char* action = KeyAction(*event);
  VirtualKey key = VirtualKeyOf(*event);
  bool own_handling = true;
  if (key != 0 && OnKeyDown) {
    // A handler that failed has had its say: the key does nothing more, but
    // its character still arrives, as the keystroke's second message would.
    own_handling =
        Guard(action, [&] { OnKeyDown(*this, key, ShiftStateOf(event->modifiers())); }) && key != 0;
  }
  const TypedChar typed = TypedCharOf(*event);
  switch (typed.kind) {
    case TypedChar::Kind::None:
      if (own_handling) {
        Guard(action, [&] {
          if (!HandleKey(*event)) event->ignore();
        });
      }
      break;
    case TypedChar::Kind::Unstorable:
      QApplication::beep();
      break;
    case TypedChar::Kind::Byte: {
      // Raised even after a swallowed key down: the character is a keystroke's
      // second message, and the windows' key-press handlers count on seeing it.
      char byte = typed.byte;
      if (OnKeyPress && !Guard(action, [&] { OnKeyPress(*this, byte); })) byte = 0;
      if (byte != 0) Guard(action, [&] { Type(byte, typed.byte, *event); });
      break;
    }
  }
}

// Enter types a CR LF break. The keystroke's own control codes (Backspace,
// Ctrl+C, ...) keep their usual meaning; a control code that a handler made of
// another character types nothing.
void CardTextBox::Type(char byte, char typed, QKeyEvent& event) {
  const std::string bytes = BytesOfTyped(byte);
  if (bytes.empty()) {
    if (byte == typed && !HandleKey(event)) event.ignore();
    return;
  }
  if (read_only_) return;
  ReplaceSelection(bytes, Kind::Typing);
}

// Auto-repeat sends a release before every repeated press; only the real
// release is a key up, as a key held down is one keystroke to the handlers.
void CardTextBox::keyReleaseEvent(QKeyEvent* event) {
  VirtualKey key = VirtualKeyOf(*event);
  if (!event->isAutoRepeat() && key != 0 && OnKeyUp) {
    const char* action = KeyAction(*event);
    if (!Guard(action, [&] { OnKeyUp(*this, key, ShiftStateOf(event->modifiers())); })) key = 0;
    if (key == 0) {
      event->accept();
      return;
    }
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

// Characters composed by an input method (dead keys, compose sequences) are
// typed characters too: the key-press handler sees them, and the box refuses
// what Windows-1252 cannot hold. What the event replaces is counted in
// characters from the caret, as Qt counts them, so a break goes whole.
void CardTextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (read_only_) {
    event->ignore();
    return;
  }
  std::string bytes;
  if (!event->commitString().isEmpty()) {
    if (std::optional<std::string> typed = Admit(event->commitString(), Entry::Typed)) {
      for (char byte : *typed) {
        if (OnKeyPress && !Guard(kTypeAction, [&] { OnKeyPress(*this, byte); })) byte = 0;
        if (byte != 0) bytes += BytesOfTyped(byte);
      }
    }
  }
  const bool replaces = !event->commitString().isEmpty() || event->replacementLength() > 0;
  // As in Qt's text boxes, input takes the selection's place, and so does the
  // start of a composition. An event that brings nothing (Qt sends one when
  // the window loses the keyboard, as on Wayland whenever another window takes
  // it) only ends a composition: the selection stays.
  bool join = false;
  if ((replaces || event->preeditString() != preedit_) && HasSelection()) {
    ReplaceSelection({}, Kind::Typing);
    join = true;
  }
  if (replaces) {
    // A start or an end past the text replaces nothing from there, as in Qt.
    const std::size_t caret = caret_;
    const std::size_t from = StepChars(text_, caret, event->replacementStart()).value_or(caret);
    const std::size_t to = StepChars(text_, from, event->replacementLength()).value_or(from);
    if (!bytes.empty() || from != to) {
      Edit(from, to, bytes, Kind::Typing, join);
      // A caret before what was replaced stays where it was.
      if (caret < from) MoveCaret(caret, false);
    }
  }
  preedit_ = event->preeditString();
  viewport()->update();
  event->accept();
}

namespace {

// How far around the caret an input method sees the text: the caret's line,
// and lines before and after it up to this many characters, as Qt's text
// boxes show them, but never more than kReach bytes either way, so that a
// card of one line of a gigabyte is not copied out for every key.
constexpr std::int64_t kContextChars = 1024;
constexpr std::size_t kReach = 16 * 1024;

bool IsBreakAt(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

// The start of the line that holds `position`, looking back to `floor` at most.
std::size_t LineStart(std::string_view text, std::size_t floor, std::size_t position) {
  const std::size_t found = text.substr(floor, position - floor).rfind("\r\n");
  return found == std::string_view::npos ? floor : floor + found + 2;
}

// The end of that line (before its break), looking on to `ceiling` at most.
std::size_t LineEnd(std::string_view text, std::size_t position, std::size_t ceiling) {
  const std::size_t found = text.substr(position, ceiling - position).find("\r\n");
  return found == std::string_view::npos ? ceiling : position + found;
}

}  // namespace

CardTextBox::Surroundings CardTextBox::InputMethodSurroundings() const {
  const std::string_view text = text_;
  Surroundings around;
  around.floor = caret_ - std::min(caret_, kReach);
  // A floor between the halves of a break moves on past it, a ceiling back.
  if (around.floor > 0 && IsBreakAt(text, around.floor - 1)) ++around.floor;
  around.ceiling = Snapped(std::min(text.size(), caret_ + kReach));
  around.line_start = LineStart(text, around.floor, caret_);
  around.line_end = LineEnd(text, caret_, around.ceiling);
  return around;
}

QVariant CardTextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  const std::string_view text = text_;
  const auto chars = [&](std::size_t from, std::size_t to) {
    return from <= to ? static_cast<int>(CharsBetween(text, from, to))
                      : -static_cast<int>(CharsBetween(text, to, from));
  };
  switch (query) {
    case Qt::ImEnabled:
      return !read_only_;
    case Qt::ImCursorRectangle:
      return QRect(viewport()->mapTo(this, CursorRect().topLeft()), CursorRect().size());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition: {
      const Surroundings around = InputMethodSurroundings();
      return chars(around.line_start, caret_);
    }
    case Qt::ImAnchorPosition: {
      // A selection that reaches further than the input method sees ends there.
      const Surroundings around = InputMethodSurroundings();
      return chars(around.line_start, std::clamp(anchor_, around.floor, around.ceiling));
    }
    case Qt::ImSurroundingText: {
      const Surroundings around = InputMethodSurroundings();
      return ReadableText(text.substr(around.line_start, around.line_end - around.line_start));
    }
    case Qt::ImTextBeforeCursor: {
      const Surroundings around = InputMethodSurroundings();
      std::size_t from = around.line_start;
      while (from > around.floor && chars(from, caret_) < kContextChars) {
        from = LineStart(text, around.floor, from - 2);
      }
      return ReadableText(text.substr(from, caret_ - from));
    }
    case Qt::ImTextAfterCursor: {
      const Surroundings around = InputMethodSurroundings();
      std::size_t to = around.line_end;
      while (to < around.ceiling && chars(caret_, to) < kContextChars) {
        to = LineEnd(text, to + 2, around.ceiling);
      }
      return ReadableText(text.substr(caret_, to - caret_));
    }
    case Qt::ImAbsolutePosition:
      return chars(0, caret_);
    case Qt::ImCurrentSelection:
      return ReadableText(SelectedText());
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
      return QVariant();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void CardTextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = ContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// The usual commands of a text box; a read-only box offers only Copy and Select All.
QMenu* CardTextBox::ContextMenu() {
  auto* menu = new QMenu(this);
  const auto add = [&](const char* name, const QString& caption, QKeySequence::StandardKey keys,
                       bool enabled, auto command, const char* words) {
    QString text = caption;
    const QKeySequence shortcut(keys);
    if (!shortcut.isEmpty()) text += u'\t' + shortcut.toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    Connect(action, &QAction::triggered, this, command, words);
  };
  const bool selected = HasSelection();
  if (!read_only_) {
    add("edit-undo", tr("&Undo"), QKeySequence::Undo, CanUndo(), &CardTextBox::Undo, kUndoAction);
    add("edit-redo", tr("&Redo"), QKeySequence::Redo, CanRedo(), &CardTextBox::Redo, kRedoAction);
    menu->addSeparator();
    add("edit-cut", tr("Cu&t"), QKeySequence::Cut, selected, &CardTextBox::Cut, kCutAction);
  }
  add("edit-copy", tr("&Copy"), QKeySequence::Copy, selected, &CardTextBox::Copy, kCopyAction);
  if (!read_only_) {
    add("edit-paste", tr("&Paste"), QKeySequence::Paste, CanPaste(), &CardTextBox::Paste,
        kPasteAction);
    add(
        "edit-delete", tr("Delete"), QKeySequence::UnknownKey, selected,
        [](CardTextBox* box) { box->ReplaceSelection({}, Kind::Other); }, kDeleteAction);
  }
  menu->addSeparator();
  add("select-all", tr("Select All"), QKeySequence::SelectAll, !text_.empty(),
      &CardTextBox::SelectAll, kSelectAction);
  return menu;
}

}  // namespace mnemora

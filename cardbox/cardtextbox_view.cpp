// What a card text box shows and how the mouse and scrolling move in it: rows
// laid out by BoxLayout, only those in view painted.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>
#include <map>

#include "cardbox/boxtext.h"
#include "cardbox/cardtextbox.h"
#include "cardbox/cardtextbox_accessible.h"
#include "platform/handlers.h"
#include "platform/win1252.h"

namespace mnemora {
namespace {

// Room between the frame and the text, as Qt's text boxes leave.
constexpr int kMargin = 4;
constexpr int kTabStop = 80;
constexpr int kScrollInterval = 50;

std::int64_t Fixed(qreal pixels) { return qRound64(pixels * 64); }
qreal Pixels(std::int64_t fixed) { return static_cast<qreal>(fixed) / 64; }

bool IsLineBreakAt(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

bool IsLineStart(std::string_view text, std::size_t at) {
  return at == 0 || (at >= 2 && IsLineBreakAt(text, at - 2));
}

bool IsLineEnd(std::string_view text, std::size_t at) {
  return at == text.size() || IsLineBreakAt(text, at);
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

bool IsBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\xA0'; }

// The characters at which Ctrl+arrows stop between words, as in Qt's text boxes.
bool IsSeparator(char byte) {
  static constexpr std::string_view kSeparators = ".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
  return kSeparators.find(byte) != std::string_view::npos;
}

enum class Class { Blank, Separator, Word };

Class ClassOf(char byte) {
  if (IsBlank(byte)) return Class::Blank;
  return IsSeparator(byte) ? Class::Separator : Class::Word;
}

bool IsControl(char byte) { return FromWin1252(byte).category() == QChar::Other_Control; }

bool HasLoneBreak(std::string_view bytes) {
  for (std::size_t at = bytes.find('\r'); at != std::string_view::npos;
       at = bytes.find('\r', at + 1)) {
    if (!IsLineBreakAt(bytes, at)) return true;
  }
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    if (at == 0 || bytes[at - 1] != '\r') return true;
  }
  return false;
}

// The advance widths of a font's bytes, shared by every box in that font.
// Each is shaped on its own, which takes a few hundred microseconds a font;
// the marks of lone CRs and LFs come from a fallback font, whose first load
// takes longer still, so they are measured only once a box shows one.
struct FontWidths {
  BoxLayout::Metrics metrics;
  bool marks = false;
};

const FontWidths& WidthsOf(const QFont& font, bool marks) {
  static std::map<QString, FontWidths> measured;
  const auto [found, fresh] = measured.try_emplace(font.key());
  FontWidths& widths = found->second;
  const QFontMetricsF metrics(font);
  const auto measure = [&](char byte) {
    widths.metrics.advance[static_cast<unsigned char>(byte)] =
        static_cast<std::int32_t>(Fixed(metrics.horizontalAdvance(ReadableText({&byte, 1}))));
  };
  if (fresh) {
    // Control characters show as nothing.
    for (int byte = 0; byte < 256; ++byte) {
      if (!IsControl(static_cast<char>(byte))) measure(static_cast<char>(byte));
    }
    widths.metrics.tab_stop = static_cast<std::int32_t>(Fixed(kTabStop));
  }
  if (marks && !widths.marks) {
    measure('\r');
    measure('\n');
    widths.marks = true;
  }
  return widths;
}

}  // namespace

// Without shaping a row's width is the sum of its bytes' widths, so what is
// drawn is where the layout put it. (Qt's text boxes kern; the difference is
// a fraction of a pixel a pair of letters.)
void CardTextBox::UpdateMetrics() {
  draw_font_ = font();
  draw_font_.setStyleStrategy(QFont::PreferNoShaping);
  const QFontMetricsF metrics(draw_font_);
  ascent_ = metrics.ascent();
  row_height_ = std::max(1, qCeil(metrics.ascent() + metrics.descent()));
  measured_ = false;
  marks_measured_ = false;
  Measure(text_);
  LayOutAll();
}

// An empty box needs no widths: boxes are made empty, and their fonts set
// after. `shown` is the new part of the text, before or after it goes in.
bool CardTextBox::Measure(std::string_view shown) {
  const bool marks = !marks_measured_ && HasLoneBreak(shown);
  if ((measured_ || shown.empty()) && !marks) return false;
  const FontWidths& widths = WidthsOf(draw_font_, marks);
  layout_.SetMetrics(widths.metrics);
  measured_ = true;
  marks_measured_ = widths.marks;
  return true;
}

void CardTextBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateMetrics();
}

// A box too narrow for any text still wraps, a byte a row: taken as no limit,
// its one long row would need no scroll bar, and the room the bar then gave
// back would need one again.
std::int32_t CardTextBox::RowWidth() const {
  const int width = viewport()->width() - 2 * kMargin;
  return width > 0 ? static_cast<std::int32_t>(Fixed(width)) : 1;
}

void CardTextBox::LayOutAll() {
  ++layouts_;
  const unsigned laid_out = layouts_;
  FitScrollBar();
  if (layouts_ != laid_out) return;
  layout_.Reset(text_, RowWidth());
  UpdateScrollBar();
  viewport()->update();
}

// Deciding from the first rows alone whether they fit, the text is laid out
// once, at the width it is shown in. (With the bar, the rows only get more;
// without it, fewer, so the choice holds at the new width.) The box's width
// changes at once when it is shown, and its layout with it.
void CardTextBox::FitScrollBar() {
  const bool needed = layout_.Overflows(text_, RowWidth(), VisibleRows());
  if (needed == scroll_bar_) return;
  scroll_bar_ = needed;
  setVerticalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void CardTextBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (RowWidth() != layout_.Width()) {
    LayOutAll();
  } else {
    UpdateScrollBar();
  }
}

// The scroll bar counts rows, as Qt's plain text box does; at its end the
// last row is at the bottom.
void CardTextBox::UpdateScrollBar() {
  QScrollBar& bar = *verticalScrollBar();
  const int visible = VisibleRows();
  bar.setPageStep(visible);
  bar.setRange(0, std::max(0, layout_.Count() - visible));
}

int CardTextBox::VisibleRows() const {
  return std::max(1, (viewport()->height() - 2 * kMargin) / row_height_);
}

int CardTextBox::TopRow() const { return verticalScrollBar()->value(); }

void CardTextBox::scrollContentsBy(int, int) { viewport()->update(); }

// The margin above the text stays above the first row: scrolled, the top row
// stands at the top of the view, as in Qt's text boxes.
QPoint CardTextBox::RowOrigin(int row) const {
  const int top = TopRow() == 0 ? kMargin : 0;
  return {kMargin, top + (row - TopRow()) * row_height_};
}

std::size_t CardTextBox::PositionAt(const QPoint& point) const {
  const int offset = point.y() - RowOrigin(TopRow()).y();
  const int row = std::clamp(TopRow() + FloorDiv(offset, row_height_), 0, layout_.Count() - 1);
  return layout_.PositionAt(text_, row, Fixed(point.x() - kMargin));
}

QRect CardTextBox::CaretRect(std::size_t position) const {
  const int row = layout_.RowOf(position);
  const QPoint origin = RowOrigin(row);
  const int x = qFloor(origin.x() + Pixels(layout_.X(text_, row, position)));
  return {x, origin.y(), 1, row_height_};
}

QRect CardTextBox::CursorRect() const { return CaretRect(caret_); }

QString CardTextBox::RowTextAt(const QPoint& point) const {
  const int row = layout_.RowOf(PositionAt(point));
  const std::size_t start = layout_.Start(row);
  return ReadableText(std::string_view(text_).substr(start, layout_.End(text_, row) - start));
}

void CardTextBox::EnsureCaretVisible() {
  const int row = layout_.RowOf(caret_);
  const int visible = VisibleRows();
  if (row < TopRow()) {
    verticalScrollBar()->setValue(row);
  } else if (row >= TopRow() + visible) {
    verticalScrollBar()->setValue(row - visible + 1);
  }
}

QPalette::ColorGroup CardTextBox::ColorGroup() const {
  if (!isEnabled()) return QPalette::Disabled;
  return isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

void CardTextBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(draw_font_);
  const QRect area = event->rect();
  const int top = RowOrigin(TopRow()).y();
  const int first = TopRow() + std::max(0, (area.top() - top) / row_height_);
  const int last =
      std::min(layout_.Count() - 1, TopRow() + std::max(0, (area.bottom() - top) / row_height_));
  for (int row = first; row <= last; ++row) PaintRow(painter, row);
  const QColor ink = palette().color(ColorGroup(), QPalette::Text);
  if (!preedit_.isEmpty()) {
    // What an input method is composing shows at the caret, underlined.
    const QRect at = CursorRect();
    QFont underlined = draw_font_;
    underlined.setUnderline(true);
    painter.setFont(underlined);
    const QRectF box(at.left(), at.top(), QFontMetricsF(underlined).horizontalAdvance(preedit_),
                     row_height_);
    painter.fillRect(box, palette().color(ColorGroup(), QPalette::Base));
    painter.setPen(ink);
    painter.drawText(QPointF(box.left(), box.top() + ascent_), preedit_);
  } else if (caret_shown_) {
    painter.fillRect(CursorRect(), ink);
  }
  if (drop_at_) painter.fillRect(CaretRect(*drop_at_), ink);
}

// A row in runs: its selected part on the highlight, tabs as room only.
void CardTextBox::PaintRow(QPainter& painter, int row) const {
  const QPoint origin = RowOrigin(row);
  const std::size_t start = layout_.Start(row);
  const std::size_t end = layout_.End(text_, row);
  const std::size_t from = std::clamp(std::min(caret_, anchor_), start, end);
  const std::size_t to = std::clamp(std::max(caret_, anchor_), start, end);
  std::int64_t x = 0;
  std::size_t run = start;
  std::int64_t run_x = 0;
  const auto draw = [&](std::size_t until) {
    if (until > run) {
      DrawRun(painter, run, until, origin.x() + Pixels(run_x), origin.y(), x - run_x,
              run >= from && until <= to && from != to);
    }
  };
  for (std::size_t i = start; i < end; ++i) {
    if (i == from || i == to || text_[i] == '\t') {
      draw(i);
      run = i;
      run_x = x;
    }
    x += layout_.Advance(static_cast<unsigned char>(text_[i]), x);
    if (text_[i] == '\t') {
      if (i >= from && i < to) {
        painter.fillRect(
            QRectF(origin.x() + Pixels(run_x), origin.y(), Pixels(x - run_x), row_height_),
            palette().color(ColorGroup(), QPalette::Highlight));
      }
      run = i + 1;
      run_x = x;
    }
  }
  draw(end);
}

void CardTextBox::DrawRun(QPainter& painter, std::size_t from, std::size_t to, qreal x, int top,
                          std::int64_t width, bool selected) const {
  const QPalette::ColorGroup group = ColorGroup();
  if (selected) {
    painter.fillRect(QRectF(x, top, Pixels(width), row_height_),
                     palette().color(group, QPalette::Highlight));
  }
  painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter.drawText(QPointF(x, top + ascent_),
                   ReadableText(std::string_view(text_).substr(from, to - from)));
}

void CardTextBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlinking();
}

void CardTextBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlinking();
}

// The caret blinks in a box that has the focus and can be edited.
void CardTextBox::RestartBlinking() {
  const bool shown = hasFocus() && !read_only_;
  const int interval = QApplication::cursorFlashTime() / 2;
  if (shown && interval > 0) {
    blink_.start(interval, this);
  } else {
    blink_.stop();
  }
  caret_shown_ = shown;
  viewport()->update();
}

void CardTextBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caret_shown_ = !caret_shown_;
    viewport()->update(CursorRect());
  } else if (event->timerId() == autoscroll_.timerId()) {
    ScrollWhileSelecting();
  } else if (event->timerId() == triple_click_.timerId()) {
    triple_click_.stop();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

std::size_t CardTextBox::Moved(std::size_t from, Step step) const {
  const std::string_view text = text_;
  switch (step) {
    case Step::Left:
      if (from == 0) return 0;
      return from >= 2 && IsLineBreakAt(text, from - 2) ? from - 2 : from - 1;
    case Step::Right:
      if (from == text.size()) return from;
      return IsLineBreakAt(text, from) ? from + 2 : from + 1;
    case Step::WordLeft:
      return WordStartBefore(from);
    case Step::WordRight:
      return WordEndAfter(from);
    case Step::Up:
    case Step::Down:
    case Step::PageUp:
    case Step::PageDown: {
      const int row = layout_.RowOf(from);
      const bool up = step == Step::Up || step == Step::PageUp;
      int target = up ? row - 1 : row + 1;
      if (paging_ && !paging_->scrolled) {
        target = up ? 0 : layout_.Count() - 1;
      } else if (paging_) {
        // The first row, going on from the caret's, that reaches its height.
        const int offset = paging_->y - RowOrigin(TopRow()).y();
        const int reached = up ? FloorDiv(offset, row_height_) : CeilDiv(offset, row_height_);
        target = up ? std::min(row - 1, TopRow() + reached) : std::max(row + 1, TopRow() + reached);
      } else if (target < 0 || target >= layout_.Count()) {
        return from;  // Up in the first row and Down in the last stay where they are
      }
      const std::int64_t column = column_.value_or(layout_.X(text, row, from));
      return layout_.PositionAt(text, std::clamp(target, 0, layout_.Count() - 1), column);
    }
    case Step::RowStart:
      return layout_.Start(layout_.RowOf(from));
    case Step::RowEnd: {
      // In a row that wraps after a blank, the end is before that blank.
      const int row = layout_.RowOf(from);
      const std::size_t end = layout_.End(text, row);
      const bool wraps = !layout_.EndsLine(text, row);
      return wraps && end > layout_.Start(row) && IsBlank(text[end - 1]) ? end - 1 : end;
    }
    case Step::TextStart:
      return 0;
    case Step::TextEnd:
      return text.size();
  }
  return from;
}

// Ctrl+Left: back over blanks, then over a run of separators or of word
// characters; at a line's start, to the end of the line before.
std::size_t CardTextBox::WordStartBefore(std::size_t position) const {
  const std::string_view text = text_;
  if (IsLineStart(text, position)) return Moved(position, Step::Left);
  std::size_t at = position;
  while (!IsLineStart(text, at) && IsBlank(text[at - 1])) --at;
  if (IsLineStart(text, at)) return at;
  const Class kind = ClassOf(text[at - 1]);
  while (!IsLineStart(text, at) && ClassOf(text[at - 1]) == kind) --at;
  return at;
}

// Ctrl+Right: over a run of separators or of word characters, then over the
// blanks after it; at a line's end, to the start of the next line.
std::size_t CardTextBox::WordEndAfter(std::size_t position) const {
  const std::string_view text = text_;
  if (IsLineEnd(text, position)) return Moved(position, Step::Right);
  std::size_t at = position;
  if (!IsBlank(text[at])) {
    const Class kind = ClassOf(text[at]);
    while (!IsLineEnd(text, at) && ClassOf(text[at]) == kind) ++at;
  }
  while (!IsLineEnd(text, at) && IsBlank(text[at])) ++at;
  return at;
}

// The run of one class of characters at the place a double click hit.
std::pair<std::size_t, std::size_t> CardTextBox::WordAround(std::size_t position) const {
  const std::string_view text = text_;
  std::size_t at = position;
  if (IsLineEnd(text, at)) {
    if (IsLineStart(text, at)) return {at, at};
    --at;
  }
  const Class kind = ClassOf(text[at]);
  std::size_t from = at;
  while (!IsLineStart(text, from) && ClassOf(text[from - 1]) == kind) --from;
  std::size_t to = at + 1;
  while (!IsLineEnd(text, to) && ClassOf(text[to]) == kind) ++to;
  return {from, to};
}

std::pair<std::size_t, std::size_t> CardTextBox::LineAround(std::size_t position,
                                                            bool with_break) const {
  const std::string_view text = text_;
  std::size_t from = position;
  while (!IsLineStart(text, from)) --from;
  std::size_t to = position;
  while (!IsLineEnd(text, to)) ++to;
  if (with_break && IsLineBreakAt(text, to)) to += 2;
  return {from, to};
}

void CardTextBox::MoveCaret(std::size_t position, bool select, bool keep_column) {
  if (keep_column && !column_) column_ = layout_.X(text_, layout_.RowOf(caret_), caret_);
  if (!keep_column) column_.reset();
  caret_ = position;
  if (!select) anchor_ = position;
  EnsureCaretVisible();
  RestartBlinking();
  AnnounceCaret();
}

void CardTextBox::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = anchor;
  caret_ = caret;
  column_.reset();
  EnsureCaretVisible();
  RestartBlinking();
  AnnounceCaret();
}

// On X11 what is selected is also the selection that a middle click pastes.
void CardTextBox::PublishSelection() const {
  QClipboard& clipboard = *QApplication::clipboard();
  if (HasSelection() && clipboard.supportsSelection()) {
    clipboard.setText(ReadableText(SelectedText()), QClipboard::Selection);
  }
}

void CardTextBox::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const std::size_t place = PositionAt(at);
  if (event->button() == Qt::MiddleButton) {
    QClipboard& clipboard = *QApplication::clipboard();
    const QMimeData* selection = clipboard.mimeData(QClipboard::Selection);
    if (!read_only_ && clipboard.supportsSelection() && selection != nullptr) {
      MoveCaret(place, false);
      Guard(kPasteAction, [&] { InsertFromMime(*selection); });
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  last_mouse_ = at;
  if (triple_click_.isActive() &&
      (at - double_click_at_).manhattanLength() < QApplication::startDragDistance()) {
    triple_click_.stop();
    press_ = Press::Lines;
    // The whole line with its break, as Qt's text boxes select it.
    press_unit_ = LineAround(place, true);
    SetSelection(press_unit_.first, press_unit_.second);
  } else if (event->modifiers() & Qt::ShiftModifier) {
    press_ = Press::Select;
    MoveCaret(place, true);
  } else if (HasSelection() && place >= std::min(caret_, anchor_) &&
             place < std::max(caret_, anchor_)) {
    press_ = Press::MaybeDrag;
    press_at_ = at;
  } else {
    press_ = Press::Select;
    MoveCaret(place, false);
  }
}

void CardTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  last_mouse_ = event->position().toPoint();
  press_ = Press::Words;
  press_unit_ = WordAround(PositionAt(last_mouse_));
  SetSelection(press_unit_.first, press_unit_.second);
  double_click_at_ = last_mouse_;
  triple_click_.start(QApplication::doubleClickInterval(), this);
}

void CardTextBox::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  last_mouse_ = event->position().toPoint();
  if (press_ == Press::MaybeDrag) {
    if ((last_mouse_ - press_at_).manhattanLength() >= QApplication::startDragDistance()) {
      Guard(kDragAction, [&] { StartDrag(); });
    }
    return;
  }
  if (press_ == Press::None) return;
  ExtendSelection(last_mouse_);
  const bool outside = last_mouse_.y() < 0 || last_mouse_.y() >= viewport()->height();
  if (outside) {
    autoscroll_.start(kScrollInterval, this);
  } else {
    autoscroll_.stop();
  }
}

void CardTextBox::mouseReleaseEvent(QMouseEvent* event) {
  autoscroll_.stop();
  if (event->button() != Qt::LeftButton) return;
  // A click into the selection that began no drag puts the caret there.
  if (press_ == Press::MaybeDrag) MoveCaret(PositionAt(event->position().toPoint()), false);
  press_ = Press::None;
  Guard(kSelectAction, [&] { PublishSelection(); });
}

// Dragging the mouse selects from where it was pressed, by characters, or
// after a double or triple click by whole words or lines.
void CardTextBox::ExtendSelection(const QPoint& point) {
  const std::size_t place = PositionAt(point);
  if (press_ == Press::Select) {
    MoveCaret(place, true);
    return;
  }
  const auto unit = press_ == Press::Words ? WordAround(place) : LineAround(place, true);
  if (place < press_unit_.first) {
    SetSelection(press_unit_.second, unit.first);
  } else {
    SetSelection(press_unit_.first, std::max(unit.second, press_unit_.second));
  }
}

void CardTextBox::ScrollWhileSelecting() {
  QScrollBar& bar = *verticalScrollBar();
  if (last_mouse_.y() < 0) bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (last_mouse_.y() >= viewport()->height()) {
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
  ExtendSelection(last_mouse_);
}

void CardTextBox::StartDrag() {
  press_ = Press::None;
  auto* drag = new QDrag(this);  // Qt deletes it when the drag is over
  drag->setMimeData(MimeOfSelection().release());
  const Qt::DropActions allowed = read_only_ ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  // A move into this box moves the text itself and reports a copy.
  if (drag->exec(allowed, Qt::MoveAction) == Qt::MoveAction && !read_only_) {
    ReplaceSelection({}, Kind::Other);
  }
}

void CardTextBox::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  // Any text is taken: a drop of what a set file cannot store says why it
  // does not go in, as a paste does.
  if (!read_only_ && data->hasText()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void CardTextBox::dragMoveEvent(QDragMoveEvent* event) {
  drop_at_ = PositionAt(event->position().toPoint());
  viewport()->update();
  event->acceptProposedAction();
}

void CardTextBox::dragLeaveEvent(QDragLeaveEvent* event) {
  drop_at_.reset();
  viewport()->update();
  event->accept();
}

void CardTextBox::dropEvent(QDropEvent* event) {
  drop_at_.reset();
  viewport()->update();
  if (read_only_ || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  if (!Guard(kDropAction, [&] { Drop(*event); })) event->ignore();
}

void CardTextBox::Drop(QDropEvent& event) {
  const std::optional<std::string> bytes = Admit(event.mimeData()->text(), Entry::Pasted);
  if (!bytes) {
    event.ignore();
    return;
  }
  std::size_t place = PositionAt(event.position().toPoint());
  const std::size_t from = std::min(caret_, anchor_);
  const std::size_t to = std::max(caret_, anchor_);
  bool join = false;
  if (event.source() == this && event.dropAction() == Qt::MoveAction && HasSelection()) {
    if (place >= from && place <= to) {
      event.ignore();
      return;
    }
    Edit(from, to, {}, Kind::Other);
    if (place > to) place -= to - from;
    join = true;
    event.setDropAction(Qt::CopyAction);
    event.accept();
  } else {
    event.acceptProposedAction();
  }
  Edit(place, place, *bytes, Kind::Other, join);
  SetSelection(place, place + bytes->size());
  setFocus(Qt::MouseFocusReason);
}

void CardTextBox::AnnounceCaret() const {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent event(const_cast<CardTextBox*>(this), AccessibleOffset(text_, caret_));
  QAccessible::updateAccessibility(&event);
}

void CardTextBox::AnnounceEdit(std::size_t at, const QString& removed,
                               const QString& inserted) const {
  auto* self = const_cast<CardTextBox*>(this);
  const int offset = AccessibleOffset(text_, at);
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(self, offset, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(self, offset, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(self, offset, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace mnemora

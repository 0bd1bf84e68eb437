#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "accent/cardbox.h"
#include "accent/keys.h"
#include "cardbox/boxlayout.h"
#include "cardbox/edithistory.h"

class QKeyEvent;
class QMenu;
class QMimeData;

namespace mnemora {

// The multi-line text box that holds a card side in the editor and the study
// windows. Its text is Windows-1252 bytes with CR LF line breaks; every byte
// from 0x01 to 0xFF put in comes out unchanged, and the box refuses whatever a
// set file cannot store, typed, composed, pasted or dropped alike (see
// BytesFromInput), so what it shows is what a set file can store: a typed or
// composed character is refused with a beep, a paste or a drop with a message.
// A CR or LF that is not part of a CR LF pair is shown as a visible mark
// (U+240D, U+240A).
//
// One keystroke raises OnKeyDown, then OnKeyPress when it types a character,
// then OnKeyUp when the key is released (auto-repeat raises OnKeyDown and
// OnKeyPress again, but OnKeyUp only once, for the real release). Setting the
// key or the character to 0 swallows it: the box's own handling does not run.
// The character of a keystroke is raised even when its key down was swallowed,
// so a handler that swallows Enter on key down must also drop its CR on key
// press. Keys without a virtual-key code raise no key down or key up.
// A read-only box raises all three events but lets nothing change its text.
// Tab and Shift+Tab move the focus instead of raising key down and key press.
//
// The box keeps the card's bytes as they are and lays out only rows: a card of
// a megabyte, with or without blanks and line breaks, is shown, edited and
// scrolled in a fraction of a frame. Otherwise it behaves as a plain text box:
// caret and selection by mouse and keyboard, word wrap, the clipboard (and the
// X11 selection), drag and drop, undo and redo, input methods, a context menu,
// and the text interface that screen readers use.
class CardTextBox : public QAbstractScrollArea, public CardBox {
  Q_OBJECT

 public:
  explicit CardTextBox(QWidget* parent = nullptr);
  ~CardTextBox() override;

  std::function<void(CardTextBox& sender, VirtualKey& key, ShiftState shift)> OnKeyDown;
  // The typed character as its Windows-1252 byte: CR for Enter, 8 for
  // Backspace, 1 to 26 for Ctrl+A to Ctrl+Z.
  std::function<void(CardTextBox& sender, char& key)> OnKeyPress;
  std::function<void(CardTextBox& sender, VirtualKey& key, ShiftState shift)> OnKeyUp;

  // What Enter without Shift does in this box, for the window's key handlers,
  // in the words that complete "Not enough memory to" ("add this card"): the
  // error box names it when memory runs out. Without it, Enter starts a line.
  void SetEnterAction(const char* action) { enter_action_ = action; }

  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }
  bool ReadOnly() const override { return read_only_; }
  void SetReadOnly(bool read_only) override;
  std::string Text() const override { return text_; }
  // The text where the box keeps it, without a copy; valid until it changes.
  std::string_view TextView() const { return text_; }
  // Changes only the part that differs, as one step the user can undo, so the
  // caret and the view stay where the text did not change. Emptying the box,
  // and any text put into a read-only box, leaves no undo history. A text that
  // cannot be shown for lack of memory throws std::bad_alloc and leaves the
  // box as it was.
  void SetText(std::string_view text) override;
  // The same, keeping the bytes of `text` instead of a copy of them.
  void TakeText(std::string text) override;

  // A text made ready to go into the box: its rows laid out, what screen
  // readers hear of it, the room its undo step takes. Making one may fail for
  // lack of memory and changes nothing; putting it in cannot fail, so a window
  // that fills two boxes prepares both before it changes either. Valid until
  // the box changes otherwise.
  class Prepared;
  Prepared PrepareText(std::string text);
  void PutText(Prepared prepared);
  int SelStart() const override;
  void SetSelStart(int position) override;

  QColor FontColor() const;
  void SetFontColor(const QColor& color);
  void SetBackgroundColor(const QColor& color);

  // What the keys and the context menu do; the editing ones do nothing in a
  // read-only box.
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const;
  void SelectAll();
  void Copy() const;
  void Cut();
  void Paste();
  void Undo();
  void Redo();
  bool CanUndo() const { return !read_only_ && history_.CanUndo(); }
  bool CanRedo() const { return !read_only_ && history_.CanRedo(); }
  bool CanPaste() const;
  // The caret's rectangle in the viewport, where it is drawn.
  QRect CursorRect() const;
  // The text of the row shown at that place of the viewport, as drawn.
  QString RowTextAt(const QPoint& point) const;

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // Where the caret goes for a key that moves it.
  enum class Step {
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    RowStart,
    RowEnd,
    PageUp,
    PageDown,
    TextStart,
    TextEnd
  };

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  friend class AccessibleCardTextBox;
  using Kind = EditHistory::Kind;

  // --- The text and its edits (cardtextbox.cpp) ---
  void Replace(std::size_t at, std::string_view removed, std::string_view inserted);
  // Undoes or redoes the edit, which then holds what undoes that.
  void Swap(TextEdit& edit);
  // After every change of the text: the layout, the scroll bar and screen
  // readers follow it. `gone` is what screen readers heard was removed.
  void Changed(std::size_t at, std::size_t removed, std::size_t inserted, const QString& gone);
  QString Heard(std::size_t at, std::size_t length) const;
  // A user's edit: the bytes [from, to) become `bytes`, the caret goes after
  // them, and the history records it.
  void Edit(std::size_t from, std::size_t to, std::string_view bytes, Kind kind, bool join = false);
  void ReplaceSelection(std::string_view bytes, Kind kind);
  // What composed, pasted or dropped text (or text a screen reader inserts)
  // may put in, as BytesFromInput decides; nullopt for text a set file cannot
  // store, which typed text (an input method's, a screen reader's) refuses
  // with a beep and pasted or dropped text with a message naming what.
  enum class Entry { Typed, Pasted };
  std::optional<std::string> Admit(QStringView text, Entry entry) const;
  bool InsertFromMime(const QMimeData& data);
  // What an input method is shown of the text around the caret: the bytes
  // [floor, ceiling) at most, and in them the caret's line.
  struct Surroundings {
    std::size_t floor;
    std::size_t ceiling;
    std::size_t line_start;
    std::size_t line_end;
  };
  Surroundings InputMethodSurroundings() const;
  std::string Slice(std::size_t from, std::size_t to) const;
  // The width the rows of `text` will have once the scroll bar has come or
  // gone for it, as FitScrollBar decides, so that the rows laid out ahead
  // need no second layout when it does.
  std::int32_t RowWidthFor(std::string_view text) const;

  // What the box's own commands are called in the error box when memory runs
  // out on them: "Not enough memory to paste this text".
  static constexpr char kTypeAction[] = "type this character";
  static constexpr char kNewLineAction[] = "start a new line";
  static constexpr char kAccentAction[] = "change this letter";
  static constexpr char kPasteAction[] = "paste this text";
  static constexpr char kCutAction[] = "cut this text";
  static constexpr char kCopyAction[] = "copy this text";
  static constexpr char kDeleteAction[] = "delete this text";
  static constexpr char kUndoAction[] = "undo";
  static constexpr char kRedoAction[] = "redo";
  static constexpr char kSelectAction[] = "select this text";
  static constexpr char kDragAction[] = "drag this text";
  static constexpr char kDropAction[] = "drop this text";
  static constexpr char kInsertAction[] = "insert this text";

  // --- Keys (cardtextbox_keys.cpp) ---
  // What the key does, for the error box when memory runs out on the way.
  const char* KeyAction(const QKeyEvent& event) const;
  void Type(char byte, char typed, QKeyEvent& event);
  // The box's own handling of a key that types nothing: moves, selections,
  // deletions, the clipboard and undo; false when it is not one of those.
  bool HandleKey(QKeyEvent& event);
  bool HandleReadOnlyKey(QKeyEvent& event);
  // Where Page Down and Page Up aim: the caret's height in the view, kept
  // from the first of several presses, and whether the view scrolled.
  struct PageMove {
    std::size_t caret;
    int y;
    bool scrolled;
  };
  // Scrolls the view for a Page Down or Page Up; nullopt for other steps.
  std::optional<PageMove> Paging(Step step);
  void Backspace(bool word);
  void Delete(bool word);

  // --- Caret, selection and places (cardtextbox_view.cpp) ---
  std::size_t Moved(std::size_t from, Step step) const;
  // Puts the caret there, with the anchor left where it was when `select`.
  void MoveCaret(std::size_t position, bool select, bool keep_column = false);
  void SetSelection(std::size_t anchor, std::size_t caret);
  std::size_t Snapped(std::size_t position) const;
  std::size_t WordStartBefore(std::size_t position) const;
  std::size_t WordEndAfter(std::size_t position) const;
  std::pair<std::size_t, std::size_t> WordAround(std::size_t position) const;
  std::pair<std::size_t, std::size_t> LineAround(std::size_t position,
                                                 bool with_break = false) const;

  // --- Layout, painting and scrolling (cardtextbox_view.cpp) ---
  void UpdateMetrics();
  // Measures the font's widths once the text needs them: true when they changed.
  bool Measure(std::string_view shown);
  std::int32_t RowWidth() const;
  void LayOutAll();
  // Shows the scroll bar exactly when the rows do not fit without it.
  void FitScrollBar();
  void UpdateScrollBar();
  int VisibleRows() const;
  int TopRow() const;
  QPoint RowOrigin(int row) const;
  std::size_t PositionAt(const QPoint& point) const;
  QRect CaretRect(std::size_t position) const;
  void EnsureCaretVisible();
  void RestartBlinking();
  QPalette::ColorGroup ColorGroup() const;
  void PaintRow(QPainter& painter, int row) const;
  void DrawRun(QPainter& painter, std::size_t from, std::size_t to, qreal x, int top,
               std::int64_t width, bool selected) const;
  void PublishSelection() const;
  void ExtendSelection(const QPoint& point);
  void StartDrag();
  void Drop(QDropEvent& event);
  std::unique_ptr<QMimeData> MimeOfSelection() const;
  void ScrollWhileSelecting();
  QMenu* ContextMenu();
  // Screen readers hear of every edit and caret move.
  void AnnounceCaret() const;
  void AnnounceEdit(std::size_t at, const QString& removed, const QString& inserted) const;
  void Announce(std::size_t at, const QString& gone, std::size_t inserted) const;

  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  // Where Up and Down aim, in 1/64 pixel from the row's left edge.
  std::optional<std::int64_t> column_;
  std::optional<PageMove> paging_;
  EditHistory history_;
  bool read_only_ = false;
  int tag_ = 0;
  const char* enter_action_ = nullptr;

  BoxLayout layout_;
  // How many times the whole text was laid out, so that an edit can tell.
  unsigned layouts_ = 0;
  bool scroll_bar_ = false;
  QFont draw_font_;
  bool measured_ = false;
  bool marks_measured_ = false;
  int row_height_ = 13;
  qreal ascent_ = 10;

  bool caret_shown_ = false;
  QBasicTimer blink_;
  QString preedit_;
  std::optional<std::size_t> drop_at_;

  // The mouse: what a press began.
  enum class Press { None, Select, Words, Lines, MaybeDrag };
  Press press_ = Press::None;
  QPoint press_at_;
  QPoint last_mouse_;
  std::pair<std::size_t, std::size_t> press_unit_;
  QBasicTimer autoscroll_;
  QBasicTimer triple_click_;
  QPoint double_click_at_;
};

class CardTextBox::Prepared {
 private:
  friend class CardTextBox;
  std::string text;
  // The part that differs: `removed` bytes of the old text at `at`, now
  // `inserted` bytes of the new one.
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  bool unchanged = false;
  BoxLayout layout;
  QString gone;
  QString heard;
  EditStep step;
};

}  // namespace mnemora

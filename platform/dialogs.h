#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace mnemora {

// The application's title: the caption of its message and error boxes.
inline constexpr char kAppTitle[] = "Mnemora";

// A message box is as wide as its title in bold and this many title bar heights
// more: room for the window's icon, its buttons and the gaps between them.
inline constexpr int kTitleBarRoom = 5;

struct MessageRequest {
  QWidget* parent = nullptr;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

struct FileRequest {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  QWidget* parent = nullptr;
  // As the windows write it: "Description (*.ext)|*.ext", pairs joined by "|".
  QString filter;
  // Added to a name typed without an extension (saving only).
  QString default_suffix;
  // The file the dialog starts from; empty for none, and the dialog starts in
  // the folder of the set file last noted (DialogSeam::NoteSetFile).
  QString initial_path;
};

// Every modal dialog and message box of the program goes through this one seam,
// so tests can answer them and read what was asked, and never block on one.
class DialogSeam {
 public:
  virtual ~DialogSeam() = default;
  virtual QMessageBox::StandardButton Message(const MessageRequest& request) = 0;
  // Opening: the chosen file must exist. Saving: an existing file is replaced
  // only after the user confirmed it. nullopt when the user cancelled.
  virtual std::optional<QString> File(const FileRequest& request) = 0;
  virtual int Modal(QDialog& dialog) = 0;
  // A set file was opened or saved: file dialogs without a file of their own
  // start in its folder from now on (before the first, in the user's home
  // folder). Only for this run: nothing is kept.
  virtual void NoteSetFile(const QString& path) = 0;
};

DialogSeam& Dialogs();
// Puts another seam in place for the rest of the run; returns the one it replaced.
std::unique_ptr<DialogSeam> SetDialogs(std::unique_ptr<DialogSeam> seam);

// The real dialogs.
std::unique_ptr<DialogSeam> MakeQtDialogs();

// A plain message: one OK button, no icon, the application's title.
void ShowMessage(QWidget* parent, const QString& text);

// The error box: the application's title, a stop icon and one OK button.
void ShowErrorBox(const QString& message);
// The message as the error box shows it: with "." appended when it is not empty
// and its last character stands above "." in the character set.
QString ErrorBoxText(const QString& message);

// "Description (*.ext)|*.ext" as a Qt name filter list.
QString QtNameFilters(const QString& filter);

}  // namespace mnemora

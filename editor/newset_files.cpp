// The editor's file commands: New Set, Open Set, Save Set, Save Set As, and the
// prompt that guards unsaved changes.
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>
#include <utility>

#include "cardbox/cardtextbox.h"
#include "cards/errors.h"
#include "cards/linelist.h"
#include "cards/setfile.h"
#include "editor/cardlistmodel.h"
#include "editor/cardrules.h"
#include "editor/newset.h"
#include "platform/dialogs.h"

namespace mnemora {
namespace {

const QString kSetFilter = QStringLiteral("Quendal Flash Card Set (*.qcd)|*.qcd");

// The path as the file system spells it.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A directory is not a set file to save over.
bool FileExists(const QString& path) {
  const QFileInfo file(path);
  return file.exists() && !file.isDir();
}

}  // namespace

bool TFormNewSet::QuerySaveChanges() {
  const QString text = QStringLiteral("The flashcard set ") + set_name_ +
                       QStringLiteral(" has changed.\n\nDo you want to save changes?");
  switch (Dialogs().Message({this, QStringLiteral("Confirm"), text, QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             QMessageBox::Yes})) {
    case QMessageBox::Yes:
      return SaveSet(false);
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

bool TFormNewSet::SaveSet(bool ask) {
  if (save_path_.isEmpty() || !FileExists(save_path_)) ask = true;
  if (ask) {
    const std::optional<QString> chosen = Dialogs().File(
        {FileRequest::Mode::Save, this, kSetFilter, QStringLiteral("qcd"), save_path_});
    if (!chosen) return false;
    save_path_ = *chosen;
  }
  const QString name = ShownName(save_path_);
  const std::string path = FileName(save_path_);
  NamingTheFileIfMemoryRunsOut(FileUse::Save, path, [&] { cards_->SaveToFile(path); });
  Dialogs().NoteSetFile(save_path_);
  ShowSetName(name);
  SetModified(false);
  return true;
}

void TFormNewSet::ButtonSaveSetClick() { SaveSet(false); }

void TFormNewSet::btnSaveAsClick() { SaveSet(true); }

void TFormNewSet::ButtonLoadSetClick() {
  if (modified_ && !QuerySaveChanges()) return;
  const std::optional<QString> chosen =
      Dialogs().File({FileRequest::Mode::Open, this, kSetFilter, QString(), open_path_});
  if (!chosen) return;
  open_path_ = *chosen;
  const QString path = *chosen;
  // Read and decoded aside, so a file that fails leaves the set as it was.
  const std::string file = FileName(path);
  NamingTheFileIfMemoryRunsOut(FileUse::Open, file, [&] { cards_->Replace(OpenSetFile(file)); });
  Dialogs().NoteSetFile(path);
  save_path_ = path;
  ShowSetName(ShownName(path));
  SetModified(false);
}

// Besides emptying the window, a new set forgets the file of the old one, so
// its first save asks where to go instead of overwriting that file.
void TFormNewSet::ButtonNewClick() {
  if (modified_ && !QuerySaveChanges()) return;
  SetModified(false);
  cards_->Clear();
  MemoFCFront->Clear();
  MemoFCBack->Clear();
  MemoFCFront->setFocus();
  setWindowTitle(default_name_);
  set_name_ = default_name_;
  save_path_.clear();
}

void TFormNewSet::FormCloseQuery(bool& can_close) { can_close = !modified_ || QuerySaveChanges(); }

void TFormNewSet::ShowSetName(const QString& name) {
  setWindowTitle(name);
  set_name_ = name;
}

}  // namespace mnemora

/*
 * Asks for a folder through a replaceable chooser function, by default Qt's directory dialog, and
 * remembers the last choice as the next starting point.
 */
#include "app/FolderPicker.h"

#include <QDir>
#include <QFileDialog>

namespace velisto {

FolderPicker::FolderPicker()
    : chooser_([](QWidget* owner, const QString& title, const QString& startFolder) {
        return QFileDialog::getExistingDirectory(owner, title, startFolder,
                                                 QFileDialog::ShowDirsOnly);
      }) {}

void FolderPicker::SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

int FolderPicker::Show(QWidget* owner, const QString& title) {
  // With no folder set yet, the chooser starts in the process's current directory.
  const QString start = path_.isEmpty() ? QDir::currentPath() : path_;
  const QString chosen = chooser_(owner, title, start);
  if (chosen.isEmpty()) return kNotChosen;
  path_ = chosen;
  return kChosen;
}

}  // namespace velisto

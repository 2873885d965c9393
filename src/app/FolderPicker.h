#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velisto {

// Asks the user for a folder, starting at the folder last set.
class FolderPicker {
 public:
  // Returns the chosen folder, or an empty string when the user cancelled.
  using Chooser =
      std::function<QString(QWidget* owner, const QString& title, const QString& startFolder)>;

  static constexpr int kChosen = 1;
  static constexpr int kNotChosen = 2;

  FolderPicker();

  void SetStartFolder(const QString& folder) { path_ = folder; }
  // kChosen with Path() holding the folder, or kNotChosen with Path() unchanged.
  int Show(QWidget* owner, const QString& title);
  const QString& Path() const { return path_; }

  // Replaces the folder dialog, e.g. by a scripted answer.
  void SetChooser(Chooser chooser);

 private:
  QString path_;
  Chooser chooser_;
};

}  // namespace velisto

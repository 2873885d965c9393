#pragma once

#include <QDialog>
#include <QString>

namespace velisto {

// The About box: the icon, the version of the build, one line on what the
// program does, and its licence.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(const QString& version, QWidget* parent = nullptr);
};

}  // namespace velisto

#pragma once

#include <QDialog>

namespace velisto {

// The About box: the icon, the version and one line on what the program does.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace velisto

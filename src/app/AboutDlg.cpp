/*
 * Builds a fixed-size box from child widgets placed by hand in dialog units, with no layout
 * manager.
 */
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/AppIcon.h"
#include "app/DialogFont.h"
#include "app/DialogUnits.h"

namespace velisto {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于 Velisto"));
  setFont(DialogFont());
  // Taken after setFont, so that the units follow the dialog's own font.
  const DialogUnits du(fontMetrics());
  setFixedSize(du.X(235), du.Y(55));

  // The parent given to each widget deletes it with the dialog.
  auto* icon = new QLabel(this);
  const QRect iconPlace = du.Rect(11, 17, 20, 20);
  icon->setGeometry(iconPlace);
  icon->setPixmap(AppIcon().pixmap(iconPlace.size()));
  auto* version = new QLabel(QStringLiteral("Velisto Version 1.0"), this);
  version->setGeometry(du.Rect(40, 10, 130, 8));
  auto* line = new QLabel(QStringLiteral("JAR、UMD 电子书批量转换为 TXT 文本"), this);
  line->setGeometry(du.Rect(40, 25, 130, 8));

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setGeometry(du.Rect(178, 7, 50, 16));
  // Enter presses this button, which closes the box as accepted.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

}  // namespace velisto

#include "app/MessageBoxes.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace velisto {
namespace {

// Beside the title a window manager draws its buttons and the icon: room
// for about ten lines' height.
constexpr int kTitleBarLines = 10;

QString Title() { return QStringLiteral("Velisto"); }
QString Tr(const char* text) { return QCoreApplication::translate("MessageBoxes", text); }

}  // namespace

void FitTitle(QMessageBox& box) {
  const QFontMetrics metrics(box.font());
  const int wanted =
      metrics.horizontalAdvance(box.windowTitle()) + metrics.height() * kTitleBarLines;
  // A message box sizes itself to its layout, so the width goes in as room.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Ok, owner);
  FitTitle(box);
  box.exec();
}

bool AskStopAndQuit(QWidget* owner) {
  QMessageBox box(QMessageBox::Question, Title(),
                  Tr(QT_TRANSLATE_NOOP("MessageBoxes", "正在转换。停止并退出？")),
                  QMessageBox::NoButton, owner);
  QPushButton* stop = box.addButton(Tr(QT_TRANSLATE_NOOP("MessageBoxes", "停止并退出(&S)")),
                                    QMessageBox::AcceptRole);
  QPushButton* goOn =
      box.addButton(Tr(QT_TRANSLATE_NOOP("MessageBoxes", "继续转换(&C)")), QMessageBox::RejectRole);
  box.setDefaultButton(goOn);
  box.setEscapeButton(goOn);
  FitTitle(box);
  box.exec();
  return box.clickedButton() == stop;
}

}  // namespace velisto

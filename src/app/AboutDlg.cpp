/*
 * Builds a fixed dialog in its constructor: widgets first, then nested layouts, with one button
 * that closes it as accepted.
 */
#include "app/AboutDlg.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/AppIcon.h"

namespace velisto {

CAboutDlg::CAboutDlg(const QString& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("关于 Velisto"));

  auto* icon = new QLabel;
  // Twice the style's message box icon size, so a style that gives 32 yields a 64 pixel square.
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this) * 2;
  icon->setPixmap(AppIcon().pixmap(side, side));
  icon->setAlignment(Qt::AlignTop);
  auto* name = new QLabel(tr("Velisto 版本 %1").arg(version));
  name->setObjectName(QStringLiteral("versionLabel"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  auto* line = new QLabel(tr("JAR、UMD 电子书批量转换为 TXT、EPUB 和 CBZ"));
  auto* licence =
      new QLabel(tr("以 MIT 许可证发布：可自由使用、复制、修改和分发，不提供任何担保。"));
  licence->setObjectName(QStringLiteral("licenceLabel"));
  licence->setWordWrap(true);

  auto* buttons = new QDialogButtonBox;
  // The accept role makes a click emit accepted, which the connection below needs to close the
  // dialog.
  buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(line);
  text->addWidget(licence);
  text->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addLayout(text, 1);
  // Installing this layout on the dialog makes it the parent of the widgets created above without
  // one, so they are deleted with it.
  auto* window = new QVBoxLayout(this);
  window->addLayout(top, 1);
  window->addWidget(buttons);
  // Follows the font: a height of 20 pixels gives 480, leaving the wrapped licence room.
  setMinimumWidth(fontMetrics().height() * 24);
}

}  // namespace velisto

// The window as keyboard users, screen readers and window managers meet it:
// the list's selection, mnemonics, accessible names, the folder dialogs, the
// message boxes and the About box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "WindowTest.h"
#include "app/AboutDlg.h"
#include "app/MessageBoxes.h"

namespace velisto {
namespace {

QStringList Selected(const QListWidget* list) {
  QStringList selected;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) selected << list->item(i)->text();
  return selected;
}

// A click selects one entry, Ctrl+click adds one, Shift extends, and
// Shift+Down extends from the keyboard.
TEST_F(ConvertDlgTest, TheListSelectsAsListsDo) {
  auto d = Open();
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  AddFiles(*d, {"/b/0.umd", "/b/1.umd", "/b/2.umd", "/b/3.umd"});
  QListWidget* list = List(*d, "sourceList");
  list->setFocus();
  const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
  };
  click(0);
  click(2);
  EXPECT_EQ(Selected(list), QStringList({"/b/2.umd"}));
  click(0, Qt::ControlModifier);
  EXPECT_EQ(Selected(list), QStringList({"/b/0.umd", "/b/2.umd"}));
  click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selected(list), QStringList({"/b/0.umd", "/b/1.umd", "/b/2.umd", "/b/3.umd"}));
  click(1);
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Selected(list), QStringList({"/b/1.umd", "/b/2.umd"}));
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(Items(list), QStringList({"/b/0.umd", "/b/3.umd"}));
}

// Every button has a letter of its own; every list, field and bar a name a
// screen reader says, and the file bar a label.
TEST_F(ConvertDlgTest, EveryButtonHasAMnemonicAndEveryControlAName) {
  auto d = Open();
  QList<QChar> letters;
  for (const QPushButton* b : d->findChildren<QPushButton*>()) {
    const QString text = b->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    ASSERT_GE(amp, 0) << text.toStdString();
    const QChar letter = text.at(amp + 1).toLower();
    // 运行 and 停止 take turns at one place; every other letter is its own.
    EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
    letters << letter;
  }
  for (const char* name : {"sourceList", "logList", "saveFolderEdit", "fileBar", "overallBar"}) {
    const QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << name;
  }
  const auto* fileBar = d->findChild<QProgressBar*>(QStringLiteral("fileBar"));
  bool labelled = false;
  for (const QLabel* label : d->findChildren<QLabel*>())
    labelled = labelled || (label->buddy() == fileBar && label->isVisible());
  EXPECT_TRUE(labelled);
}

// The folder dialogs: named for what they choose, and starting in the last
// folder, never inside the last file added.
TEST_F(ConvertDlgTest, TheFolderDialogsStartInTheLastFolderUnderTheirOwnTitles) {
  auto d = Open();
  const std::string book = WriteBook("book.umd");
  AddFiles(*d, {Q(book)});
  QString title, start;
  d->SetFolderChooser([&](QWidget*, const QString& t, const QString& s) {
    title = t;
    start = s;
    return QString();
  });
  ClickAdd(*d, U("增加文件夹("));
  EXPECT_EQ(title, U("选择要转换的文件夹"));
  EXPECT_EQ(std::filesystem::path(start.toStdString()), std::filesystem::path(dir.Path() + "/"));
  Button(*d, "folderButton")->click();
  EXPECT_EQ(title, U("选择保存目录"));
  EXPECT_EQ(start, Q(saveFolder));
}

// A message box is never narrower than its title needs, however short its text.
TEST(MessageBoxesTest, ABoxIsWideEnoughForItsTitle) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Velisto"), U("完成"));
  const int before = box.sizeHint().width();
  FitTitle(box);
  box.adjustSize();
  const QFontMetrics metrics(box.font());
  EXPECT_GT(box.sizeHint().width(), before);
  EXPECT_GE(box.sizeHint().width(),
            metrics.horizontalAdvance(box.windowTitle()) + metrics.height() * 10);
}

TEST(AboutBoxTest, NamesTheBuildsVersionAndTheLicence) {
  CAboutDlg about(QStringLiteral(VELISTO_VERSION));
  const auto* version = about.findChild<QLabel*>(QStringLiteral("versionLabel"));
  const auto* licence = about.findChild<QLabel*>(QStringLiteral("licenceLabel"));
  ASSERT_NE(version, nullptr);
  ASSERT_NE(licence, nullptr);
  EXPECT_EQ(version->text(), U("Velisto 版本 ") + QStringLiteral(VELISTO_VERSION));
  EXPECT_TRUE(licence->text().contains(QStringLiteral("MIT")));
}

}  // namespace
}  // namespace velisto

// What a Linux desktop user expects of the window: Enter never quits, one
// save folder everywhere, folders and arguments in the list, the list's keys
// and menu, a window that grows, and Qt's own texts in the user's language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "app/ConvertDlg.h"
#include "app/CoreTexts.h"
#include "app/Translations.h"
#include "convert/RunMessages.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

// Finds an action below the list itself, so an action owned by the window is not found here.
// findChild gives null for an unknown object name and the callers use the result at once, so both
// names must match the window's own.
QAction* ListAction(CConvertDlg& d, const char* name) {
  return d.findChild<QListWidget*>(QStringLiteral("sourceList"))
      ->findChild<QAction*>(QString::fromLatin1(name));
}

// Counts runs by the files they leave: the mouse click starts the first, Return on the focused
// button the second, and the loop's two keys on 退出 the third and fourth. A book that is already
// there gets a new name, so four runs give a.umd.zip and then _1 to _3.
TEST_F(ConvertDlgTest, EnterAfterAMouseStartedRunNeverQuitsAndRunHasTheFocusAgain) {
  StoreOpenDialog(1);  // Run asks nothing first
  auto d = Open();
  // Qt reports no focus widget while none of the program's windows is active, so the focus checks
  // below need this first.
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  AddFiles(*d, {Q(WriteBook("a.umd"))});
  QTest::mouseClick(Button(*d, "runButton"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilIdle(*d));
  QTest::qWait(50);  // the run's last reports
  EXPECT_EQ(QApplication::focusWidget(), Button(*d, "runButton"));

  // Enter presses 运行 (the default button) and so starts the next run;
  // never 退出, even with the focus on it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntilIdle(*d));
  // Qt has two codes here, Key_Return for the main key and Key_Enter for the keypad's. The focus
  // is set anew in each round because a run may move it.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    Button(*d, "exitButton")->setFocus();
    QTest::keyClick(Button(*d, "exitButton"), key);
    ASSERT_TRUE(WaitUntilIdle(*d));
  }
  EXPECT_TRUE(d->isVisible());
  // The book stays listed after a run, which is what gives the next Enter something to convert.
  EXPECT_EQ(List(*d, "sourceList")->count(), 1);
  // Every run converted the book and ended with both bars full.
  EXPECT_EQ(SavedFiles(),
            (std::vector<std::string>{"a.umd.zip", "a_1.umd.zip", "a_2.umd.zip", "a_3.umd.zip"}));
  // A bar is full when its value equals its maximum, whatever range the last run gave it.
  for (const char* name : {"fileBar", "overallBar"}) {
    const auto* bar = d->findChild<QProgressBar*>(QString::fromLatin1(name));
    EXPECT_EQ(bar->value(), bar->maximum()) << name;
  }
}

// HOME points to an empty folder for this test, so Darnix can neither exist beforehand nor come
// from the account that runs the test.
TEST_F(ConvertDlgTest, OnFirstStartTheFolderShownOpenedWrittenAndStoredIsDarnixAtHome) {
  test::TempDir home;
  const char* oldHome = std::getenv("HOME");
  // The text is copied because the setenv below may make the pointer from getenv invalid.
  const std::string keptHome = oldHome ? oldHome : "";
  setenv("HOME", home.Path().c_str(), 1);
  const std::string darnix = home / "Darnix";
  {
    // A store file of its own with no SavePath in it stands for the first start. The inner scope
    // ends the window and this store before HOME is put back.
    RegistryStore fresh(dir / "first.reg");
    fresh.BaseKey = kVelistoBaseKey;
    CConvertDlg d(fresh);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("saveFolderEdit"))->text(), Q(darnix));
    EXPECT_EQ(d.SaveFolder(), Q(darnix));
    QUrl opened;
    QStringList messages;
    d.SetMessageBox([&](const QString& text) { messages << text; });
    d.SetFolderOpener([&](const QUrl& url) {
      opened = url;
      return true;
    });
    Button(d, "viewFolderButton")->click();
    EXPECT_TRUE(std::filesystem::is_directory(darnix)) << "made when opened";
    EXPECT_EQ(opened, QUrl::fromLocalFile(Q(darnix)));
    EXPECT_TRUE(messages.isEmpty());

    // A desktop without a program for folders: the user is told which one.
    d.SetFolderOpener([](const QUrl&) { return false; });
    Button(d, "viewFolderButton")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(Q(darnix))) << messages[0].toStdString();
    // The user chose no folder here, yet after reject() the store must hold the default, so that
    // it is the same folder next time.
    d.reject();
    // Reads work below CurrentKey, which the window may have moved, so the test sets it before
    // reading.
    fresh.CurrentKey = fresh.BaseKey + "\\Config";
    EXPECT_EQ(fresh.ReadPath("SavePath", "SavePath", "none"), darnix);
  }
  // A HOME that was not set is removed again rather than set to an empty text, as the two are not
  // the same to a program.
  oldHome ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(ConvertDlgTest, ALinkOfTheBannerPageThatCannotBeOpenedIsNamedInAMessage) {
  test::WriteFileBytes(dir / "banner.html", "<a href=\"http://books.example/new\">新书</a>");
  // The address is written before Open(), so the window finds it while it is being set up.
  store.CurrentKey = store.BaseKey;
  store.WritePath("Config", "BannerUrl",
                  QUrl::fromLocalFile(Q(dir / "banner.html")).toString().toStdString());
  auto d = Open();
  auto* page = d->findChild<QTextBrowser*>();
  // The page shows only once it has loaded, which takes some turns of the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, kWaitMillis));
  const QUrl link(QStringLiteral("http://books.example/new"));
  // The opener answers true, then false: no message in the first round, one message naming the
  // link in the second. It holds references to this round's variables, so each round sets a new
  // one.
  for (const bool opens : {true, false}) {
    std::vector<QUrl> opened;
    d->SetFolderOpener([&](const QUrl& url) {
      opened.push_back(url);
      return opens;
    });
    shown.clear();
    emit page->anchorClicked(link);
    EXPECT_EQ(opened, std::vector<QUrl>{link});
    EXPECT_EQ(shown.size(), opens ? 0u : 1u);
    // A failed EXPECT does not end the test, so the list is checked again before its first entry
    // is read.
    if (!opens && !shown.empty()) {
      EXPECT_TRUE(shown[0].text.contains(link.toString()));
    }
  }
  EXPECT_EQ(page->source(), QUrl()) << "the page never follows the link itself";
}

TEST_F(ConvertDlgTest, AnAddedFolderGivesItsBooksSortedIntoMatchingSubfolders) {
  std::filesystem::create_directories(dir / "lib/b/c");
  const std::string gbkName = "\xBA\xEC\xC2\xA5.umd";  // 红楼.umd in GBK bytes
  // Written in another order than the list must show, so the order expected below has to come from
  // sorting.
  const std::vector<std::string> books = {"lib/b/c/d.umd", "lib/a.umd", "lib/" + gbkName};
  for (const std::string& book : books) WriteBook(book);
  test::WriteFileBytes(dir / "lib/b/notes.txt", "not a book");
  StoreOpenDialog(1);
  auto d = Open();
  AddFolder(*d, dir / "lib");
  // The text file is missing from the list, and the GBK bytes of the third name show as 红楼.
  EXPECT_EQ(Items(List(*d, "sourceList")),
            QStringList({Q(dir / "lib/a.umd"), Q(dir / "lib/b/c/d.umd"), Q(dir / "lib/红楼.umd")}));
  Button(*d, "runButton")->click();
  ASSERT_TRUE(WaitUntilIdle(*d));
  // Output paths are taken relative to the added folder: lib/b/c/d.umd becomes b/c/d.umd.zip,
  // without lib in front.
  for (const char* output : {"a.umd.zip", "b/c/d.umd.zip", "红楼.umd.zip"})
    EXPECT_TRUE(std::filesystem::exists(saveFolder + "/" + output)) << output;
  EXPECT_TRUE(Items(List(*d, "logList")).contains(U("处理 红楼.umd")));
}

TEST_F(ConvertDlgTest, ProgramArgumentsAreListedAsDroppedOnes) {
  const std::string a = WriteBook("a.umd");
  test::WriteFileBytes(dir / "x.txt", "");
  auto d = Open();
  // The repeated book is dropped without a word, while the text file is counted: three arguments
  // give one entry and a skipped count of 1.
  d->AddSources({a, dir / "x.txt", a});
  EXPECT_EQ(Items(List(*d, "sourceList")), QStringList({Q(a)}));
  EXPECT_EQ(Items(List(*d, "logList")), QStringList({U("跳过1个不是UMD或JAR的文件")}));
  EXPECT_TRUE(Button(*d, "runButton")->isEnabled());
}

TEST_F(ConvertDlgTest, DeleteKeyAndTheListMenuRemoveClearAndOpenTheContainingFolder) {
  auto d = Open();
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  QListWidget* list = List(*d, "sourceList");
  // These paths exist nowhere on disk; files from the chooser are listed as given, so the test
  // needs no books.
  AddFiles(*d, {"/b/0.umd", "/b/1.umd", "/c/2.umd"});
  list->item(1)->setSelected(true);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(Items(list), QStringList({"/b/0.umd", "/c/2.umd"}));

  // The texts are collected in menu order. The empty one in the expected list is the separator
  // between the list's own actions and the About box.
  const QStringList menu = [&] {
    QStringList texts;
    for (QAction* a : list->actions()) texts << a->text();
    return texts;
  }();
  EXPECT_EQ(menu, QStringList({U("删除(&D)"), U("清空(&C)"), U("打开所在文件夹(&O)"), "",
                               U("关于 Velisto(&A)...")}));
  QUrl opened;
  d->SetFolderOpener([&](const QUrl& url) {
    opened = url;
    return true;
  });
  // After the deletion row 1 is /c/2.umd, so the folder to open is /c/ and not the /b/ of the
  // first row.
  list->setCurrentRow(1);
  ListAction(*d, "openContainingAction")->trigger();
  EXPECT_EQ(opened, QUrl::fromLocalFile(QStringLiteral("/c/")));
  ListAction(*d, "clearAction")->trigger();
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(Button(*d, "runButton")->isEnabled());
}

// Run also with QT_SCALE_FACTOR 1.5 and 2 (see the next test).
TEST_F(ConvertDlgTest, TheWindowGrowsWithTheListTheLogAndThePathTakingTheRoom) {
  auto d = Open();
  const QSize first = d->size();
  // expandedTo takes the larger value for width and height separately, so the result equals the
  // first size only if neither is below the minimum.
  EXPECT_TRUE(first.expandedTo(d->minimumSizeHint()) == first);
  // In the window's coordinates: the controls sit in their groups.
  const auto rect = [&](const char* name) {
    const QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(name));
    return QRect(w->mapTo(d.get(), QPoint(0, 0)), w->size());
  };
  // The checks below go by position: 0 is the list, 1 the log, 2 the path, and buttons follow from
  // 3, with 4 for viewFolderButton and 6 for exitButton. A new name belongs at the end, or the
  // indices must follow.
  const char* names[] = {"sourceList",       "logList",   "saveFolderEdit", "addButton",
                         "viewFolderButton", "runButton", "exitButton"};
  std::vector<QRect> before;
  for (const char* name : names) before.push_back(rect(name));
  d->resize(first + QSize(200, 120));
  QCoreApplication::processEvents();
  std::vector<QRect> after;
  for (const char* name : names) after.push_back(rect(name));
  // The list and the log share the width and take the height; the path
  // takes its column's width.
  const QSize list = after[0].size() - before[0].size(), log = after[1].size() - before[1].size();
  EXPECT_GT(list.width(), 0);
  EXPECT_GT(log.width(), 0);
  // The 200 added pixels are split between two columns; the tolerance of 2 leaves room for
  // rounding, as at a scale factor of 1.5.
  EXPECT_NEAR(list.width() + log.width(), 200, 2);
  EXPECT_EQ(list.height(), 120);
  EXPECT_GT(log.height(), 100);
  // The path grows by exactly what the log gained in width, and its height stays as it was.
  EXPECT_EQ(after[2].size(), before[2].size() + QSize(log.width(), 0));
  // Buttons keep their size and their place at their group's edge.
  for (size_t i = 3; i < before.size(); ++i)
    EXPECT_EQ(after[i].size(), before[i].size()) << names[i];
  // This button moves right with the edge but not down, while exitButton moves by both amounts, as
  // it sits in the lower right.
  EXPECT_EQ(after[4].topLeft(), before[4].topLeft() + QPoint(200, 0));
  EXPECT_EQ(after[6].topLeft(), before[6].topLeft() + QPoint(200, 120));
  // The bars stay below the log, as wide as it.
  EXPECT_EQ(rect("fileBar").width(), after[1].width());
  EXPECT_GT(rect("fileBar").top(), after[1].bottom());
  // Every control stays inside the window, and no two overlap.
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_TRUE(d->rect().contains(rect(names[i]))) << names[i];
    // Stopping below i compares each pair once and keeps a control from being compared with
    // itself.
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(rect(names[i]).intersects(rect(names[j]))) << names[i] << " " << names[j];
  }
}

TEST(ScaleFactorTest, TheWindowsGeometryHoldsAtScaleFactorsOneAndAHalfAndTwo) {
  // Under a scale factor set from outside, the loop below would only repeat that kind of run with
  // other numbers.
  if (std::getenv("QT_SCALE_FACTOR")) GTEST_SKIP() << "this is the run at a scale factor";
  for (const char* factor : {"1.5", "2"}) {
    // Qt reads the scale factor when the application starts, so the geometry tests run in a new
    // process of this same program, found through /proc/self/exe.
    const std::string command =
        "QT_SCALE_FACTOR=" + std::string(factor) + " QT_QPA_PLATFORM=offscreen " +
        std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_filter='ConvertDlgTest.TheWindowGrows*:ConvertDlgTest.OpensIdle*'"
        " > /dev/null 2>&1";
    // The child's output is discarded, so its exit status is the only result; a googletest program
    // ends with a status other than 0 when a test fails.
    EXPECT_EQ(std::system(command.c_str()), 0) << "at scale factor " << factor;
  }
}

TEST(TranslationsTest, EnglishForAnEnglishLocaleAndChineseForAnyOther) {
  // The language alone decides, not the country. German and the C locale show that everything
  // outside English falls to Chinese.
  const struct {
    QLocale locale;
    UiLanguage language;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), UiLanguage::English},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), UiLanguage::English},
      {QLocale(QLocale::Chinese, QLocale::China), UiLanguage::Chinese},
      {QLocale(QLocale::Chinese, QLocale::Taiwan), UiLanguage::Chinese},
      {QLocale(QLocale::German, QLocale::Germany), UiLanguage::Chinese},
      {QLocale::c(), UiLanguage::Chinese},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageOf(c.locale), c.language) << c.locale.name().toStdString();
}

// A Chinese window, whatever the locale that chose it, has Qt's own texts
// in Chinese too.
TEST(TranslationsTest, QtsOwnButtonsSpeakTheWindowsLanguage) {
  auto& app = *QCoreApplication::instance();
  for (const QLocale& locale : {QLocale(QLocale::Chinese, QLocale::China), QLocale::c()}) {
    ASSERT_GE(InstallTranslations(app, locale), 1)
        << "qt6-translations-l10n is installed by scripts/install-deps";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), U("确定"));
    // The translators are children of the application, so they outlive this round. Each is
    // uninstalled here, or its texts would reach the next round and the tests that follow.
    for (QTranslator* t : app.findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }
}

// Run in a process of its own under LANG=en_US.UTF-8, as a user with an
// English desktop starts the program.
TEST_F(ConvertDlgTest, UnderAnEnglishLocaleTheWindowSpeaksEnglish) {
  // The test plays two parts. Without an English LANG it starts itself again with one and reports
  // only how that went; in the child LANG begins with en, so the checks below run.
  const char* lang = std::getenv("LANG");
  // rfind with position 0 can match only at the start, so this asks whether LANG begins with en.
  if (!lang || std::string(lang).rfind("en", 0) != 0) {
    const std::string command =
        "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=en_US.UTF-8 QT_QPA_PLATFORM=offscreen " +
        std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_filter='ConvertDlgTest.UnderAnEnglishLocale*' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  auto& app = *QCoreApplication::instance();
  // Exactly one translator is expected for English, where the Chinese test above asks for at least
  // one.
  ASSERT_EQ(InstallTranslations(app), 1);
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Qinghe E-books: UMD, JAR to TXT, EPUB in a batch"));
  const struct {
    const char* name;
    const char* text;
  } buttons[] = {
      {"addButton", "&Add"},         {"deleteButton", "&Delete"},   {"clearButton", "&Clear"},
      {"optionsButton", "&Options"}, {"viewFolderButton", "&View"}, {"folderButton", "&Browse..."},
      {"runButton", "&Run"},         {"stopButton", "&Stop"},       {"exitButton", "E&xit"}};
  for (const auto& b : buttons) EXPECT_EQ(Button(*d, b.name)->text(), U(b.text)) << b.name;
  // The core's reasons, and Qt's own buttons, in English as well.
  const CoreTexts core(StandardReaders(), StandardOutputFormats());
  // The space in front belongs to the core's text and must survive the translation.
  EXPECT_EQ(core.Shown(" NO!写入失败!"), QStringLiteral(" NO! could not be written!"));
  // Every line the run logs, with no Chinese left but a book's name.
  using namespace messages;
  const std::string name = "book.umd";
  for (const std::string& line :
       {kProcessing + name, kDonePrefix + name + kDoneSuffix, std::string(kStoppedByUser),
        std::string(kNotSupported), std::string(kWriteFailed), std::string(kSourceMissing)}) {
    const QString english = core.Shown(line);
    // The range from U+3000 up to U+9FFF holds CJK punctuation and the common Chinese characters.
    // The book's name is plain ASCII here, so any hit comes from the message.
    EXPECT_FALSE(std::any_of(english.begin(), english.end(), [](QChar c) {
      return c.unicode() >= 0x3000 && c.unicode() < 0xA000;
    })) << english.toStdString();
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  for (QTranslator* t : app.findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
}

}  // namespace
}  // namespace velisto

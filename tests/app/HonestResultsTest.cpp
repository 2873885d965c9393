// What the window tells of a run: the summary by how the books ended, the
// reasons beside their lines, books already converted, missing sources, and
// the files of a second start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QListWidget>
#include <QScopeGuard>
#include <QTest>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "WindowTest.h"
#include "app/SingleInstance.h"
#include "app/SourceListItems.h"
#include "platform/FileSystem.h"

namespace velisto {
namespace {

using Files = std::vector<std::string>;

class HonestResultsTest : public ConvertDlgTest {
 protected:
  // Runs the window's list with the options as they are stored.
  void RunAndWait(CConvertDlg& d) {
    shown.clear();
    Button(d, "runButton")->click();
    ASSERT_TRUE(WaitUntilIdle(d));
  }
};

// A save folder no book can be written into: every book fails for its
// output, and the summary says so, not that the books were unsupported.
TEST_F(HonestResultsTest, AReadOnlySaveFolderCountsEveryBookAsNotWritten) {
  StoreOpenDialog(1);
  // A folder the user may only read; root may write anywhere but into the
  // kernel's own /sys.
  std::string readOnly = dir / "read-only";
  std::filesystem::create_directory(readOnly);
  chmod(readOnly.c_str(), 0555);
  const auto restore = qScopeGuard([&] { chmod(readOnly.c_str(), 0755); });
  if (geteuid() == 0) readOnly = "/sys";
  store.CurrentKey = store.BaseKey + "\\Config";
  store.WritePath("SavePath", "SavePath", readOnly);
  auto d = Open();
  QStringList books;
  for (int i = 0; i < 5; ++i) books << Q(WriteBook("book" + std::to_string(i) + ".umd"));
  AddFiles(*d, books);
  RunAndWait(*d);

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, U("完成，总文件数：5。\n成功完成：0\n写入失败：5"));
  const QStringList log = Items(List(*d, "logList"));
  ASSERT_EQ(log.size(), 15);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(log[3 * i + 1], U(messages::kWriteFailed));
    // The reason in the window's language, on a line of its own.
    EXPECT_TRUE(log[3 * i + 2].startsWith(U("    无法写入"))) << log[3 * i + 2].toStdString();
    EXPECT_TRUE(log[3 * i + 2].endsWith(U("：没有权限"))) << log[3 * i + 2].toStdString();
  }
}

// Each kind of end has its own words; a picture book's reason names the
// choice that converts it.
TEST_F(HonestResultsTest, TheSummaryCountsEachKindOfEnd) {
  StoreOpenDialog(1);
  auto d = Open();
  test::UmdSource pictures;
  pictures.Pictures = {std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0')};
  const std::string pictureBook = dir / "pictures.umd";
  test::WriteFileBytes(pictureBook, test::WritePictureUmd(pictures));
  const std::string notABook = dir / "notes.umd";
  test::WriteFileBytes(notABook, "not a book");
  AddFiles(*d, {Q(WriteBook("good.umd")), Q(pictureBook), Q(notABook), Q(dir / "gone.umd")});
  RunAndWait(*d);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, U("完成，总文件数：4。\n成功完成：1\n格式不支持、已损坏或为图片集：2\n"
                             "找不到文件：1"));
  EXPECT_TRUE(
      Items(List(*d, "logList"))
          .contains(
              U("    UMD图片集：只转换文本电子书；在选项中勾选“图片集转为漫画（CBZ）”即可转换")));
}

// 跳过, 另存为新名 and 替换 on a second run over the same books.
TEST_F(HonestResultsTest, BooksAlreadyConvertedAreSkippedSavedAnewOrReplaced) {
  const struct {
    int existing;
    Files saved;
    const char* summary;
    const char* line;  // the log's first line of the second run
  } cases[] = {
      {kExistingSkip,
       {"book.umd.zip"},
       "完成，总文件数：1。\n成功完成：0\n已转换过，跳过：1",
       "跳过 book.umd：已有转换结果 book.umd.zip"},
      {kExistingNewName,
       {"book.umd.zip", "book_1.umd.zip"},
       "完成，总文件数：1。\n成功完成：1",
       "处理 book.umd"},
      {kExistingReplace, {"book.umd.zip"}, "完成，总文件数：1。\n成功完成：1", "处理 book.umd"},
  };
  StoreOpenDialog(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    std::filesystem::remove_all(saveFolder);
    auto d = Open();
    AddFiles(*d, {Q(WriteBook("book.umd"))});
    editOptions = [&](CPageConfigTxt& options) {
      options.ExistingGroup().button(c.existing)->click();
    };
    RunAndWait(*d);
    EXPECT_EQ(SavedFiles(), Files{"book.umd.zip"});
    const auto firstWritten = std::filesystem::last_write_time(saveFolder + "/book.umd.zip");
    // An older output, as an earlier day's run left it.
    std::filesystem::last_write_time(saveFolder + "/book.umd.zip",
                                     firstWritten - std::chrono::hours(24));
    RunAndWait(*d);
    EXPECT_EQ(SavedFiles(), c.saved);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, U(c.summary));
    EXPECT_EQ(Items(List(*d, "logList")).value(0), U(c.line));
    const bool replaced = std::filesystem::last_write_time(saveFolder + "/book.umd.zip") >
                          firstWritten - std::chrono::hours(1);
    EXPECT_EQ(replaced, c.existing == kExistingReplace);
    EXPECT_EQ(d->Settings().ExistingBooks, c.existing);
  }
}

// A file that is not there is marked when it is added, and the log says why.
TEST_F(HonestResultsTest, AMissingSourceIsMarkedWhenItIsAdded) {
  auto d = Open();
  const std::string missing = dir / "gone.umd";
  const std::string there = WriteBook("there.umd");
  d->AddSources({missing, there});
  QListWidget* list = List(*d, "sourceList");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(ListedProblem(*list->item(0)), U("找不到文件或目录"));
  EXPECT_FALSE(list->item(0)->icon().isNull());
  EXPECT_EQ(list->item(0)->toolTip(), U("找不到文件或目录"));
  EXPECT_TRUE(ListedProblem(*list->item(1)).isEmpty());
  EXPECT_TRUE(list->item(1)->icon().isNull());
  EXPECT_EQ(Items(List(*d, "logList")),
            QStringList({U("无法读取 ") + Q(missing) + U("：找不到文件或目录")}));
}

// A second start hands its files to the window that is open, which lists
// them; with no window open, there is nothing to hand them to.
TEST_F(HonestResultsTest, ASecondStartHandsItsFilesToTheOpenWindow) {
  const QString socket = Q(dir / "velisto.socket");
  const std::vector<std::string> files = {dir / "一.umd", WriteBook("two.umd")};
  bool handed = true;
  std::thread alone([&] { handed = SingleInstance(socket).HandOver(files); });
  alone.join();
  EXPECT_FALSE(handed);

  auto d = Open();
  SingleInstance first(socket);
  ASSERT_TRUE(first.Listen([&](const std::vector<std::string>& paths) { d->AddSources(paths); }));
  std::thread second([&] { handed = SingleInstance(socket).HandOver(files); });
  second.join();
  EXPECT_TRUE(handed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return List(*d, "sourceList")->count() == 2; }, kWaitMillis));
  EXPECT_EQ(ListedPath(*List(*d, "sourceList")->item(0)), files[0]);
  EXPECT_EQ(ListedPath(*List(*d, "sourceList")->item(1)), files[1]);
  // Paths of a start in another folder arrive whole.
  EXPECT_EQ(AbsolutePaths({"a.umd", "/b.umd"}),
            (std::vector<std::string>{CurrentDirectory() + "/a.umd", "/b.umd"}));
}

}  // namespace
}  // namespace velisto

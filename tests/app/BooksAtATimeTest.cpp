// The window converting several books at a time: the number chosen in the
// options, the log in list order, the bars, and the list taken when Run is
// pressed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "app/ConvertDlg.h"
#include "app/PageConfigTxt.h"
#include "convert/RunMessages.h"

namespace velisto {
namespace {

using Files = std::vector<std::string>;

TEST_F(ConvertDlgTest, OptionsStoreTheBooksAtATimeAndTheNextWindowShowsThem) {
  StoreJobs(3);
  int jobsShown = -1;
  editOptions = [&](CPageConfigTxt& options) {
    jobsShown = options.JobsBox().value();
    options.JobsBox().setValue(6);
  };
  {
    auto d = Open();
    Button(*d, "optionsButton")->click();
    EXPECT_EQ(jobsShown, 3);
    EXPECT_EQ(d->Settings().Jobs, 6);
    EXPECT_EQ(StoredJobs(), 6);
  }
  auto d = Open();
  EXPECT_EQ(d->Settings().Jobs, 6);
  Button(*d, "optionsButton")->click();
  EXPECT_EQ(jobsShown, 6);
}

// The first book is held in its reader. The second, which fails, ends
// before it, and the third is read meanwhile (its output waits for the first
// book's name to be chosen): the log still starts with the first book.
// Two at a time is chosen in the options Run shows, after the window opened
// with one at a time.
TEST_F(ConvertDlgTest, BooksConvertedTwoAtATimeAreLoggedInListOrderAndFillBothBars) {
  StoreJobs(1);
  StoreOpenDialog(0);
  editOptions = [](CPageConfigTxt& options) { options.JobsBox().setValue(2); };
  ReaderGate gate("a.umd");
  auto d = Open(gate.Readers());
  const auto release = qScopeGuard([&] { gate.Release(); });
  const std::string bad = dir / "bad.umd";
  test::WriteFileBytes(bad, "not a UMD book");
  AddFiles(*d, {Q(WriteBook("a.umd")), Q(bad), Q(WriteBook("b.umd"))});
  Button(*d, "runButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.EnteredCount() == 3; }, kWaitMillis));
  QListWidget* log = List(*d, "logList");
  EXPECT_EQ(log->count(), 0) << "no line before the first book's";
  gate.Release();
  ASSERT_TRUE(WaitUntilIdle(*d));

  QStringList lines = ConvertedLines("a.umd");
  lines << U(messages::kProcessing) + "bad.umd" << U(messages::kNotSupported)
        << U("    不是UMD电子书");
  lines += ConvertedLines("b.umd");
  EXPECT_EQ(Items(log), lines);
  // A failed book's reason is below its line, and the tip of its own second line.
  for (int i = 0; i < log->count(); ++i)
    EXPECT_EQ(log->item(i)->toolTip().contains(Q(bad)), i == 3) << i;

  const auto* overall = d->findChild<QProgressBar*>(QStringLiteral("overallBar"));
  EXPECT_EQ(overall->maximum(), 3);
  EXPECT_EQ(overall->value(), 3);
  const auto* file = d->findChild<QProgressBar*>(QStringLiteral("fileBar"));
  EXPECT_EQ(file->maximum(), 2);
  EXPECT_EQ(file->value(), 2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, U("完成，总文件数：3。\n成功完成：2\n格式不支持、已损坏或为图片集：1"));
  EXPECT_EQ(SavedFiles(), (Files{"a.umd.zip", "b.umd.zip"}));
  EXPECT_EQ(State(Button(*d, "runButton")), "enabled visible");
  EXPECT_EQ(State(Button(*d, "stopButton")), "disabled hidden");
}

// The list is emptied and filled again while the first book is read: the
// run still converts, logs and counts the books it was started with.
TEST_F(ConvertDlgTest, TheRunConvertsTheListAsItStoodWhenRunWasPressed) {
  StoreOpenDialog(1);
  const QStringList started = {Q(WriteBook("a.umd")), Q(WriteBook("b.umd"))};
  const QStringList later = {Q(WriteBook("x.umd")), Q(WriteBook("y.umd")), Q(WriteBook("z.umd"))};
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    StoreJobs(jobs);
    std::filesystem::remove_all(saveFolder);
    shown.clear();
    ReaderGate gate("a.umd");
    auto d = Open(gate.Readers());
    const auto release = qScopeGuard([&] { gate.Release(); });
    AddFiles(*d, started);
    Button(*d, "runButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Entered(); }, kWaitMillis));

    Button(*d, "clearButton")->click();
    AddFiles(*d, later);
    gate.Release();
    ASSERT_TRUE(WaitUntilIdle(*d));

    EXPECT_EQ(Items(List(*d, "logList")), ConvertedLines("a.umd") + ConvertedLines("b.umd"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, U("完成，总文件数：2。\n成功完成：2"));
    EXPECT_EQ(SavedFiles(), (Files{"a.umd.zip", "b.umd.zip"}));
    const auto* overall = d->findChild<QProgressBar*>(QStringLiteral("overallBar"));
    EXPECT_EQ(overall->maximum(), 2);
    EXPECT_EQ(overall->value(), 2);
    EXPECT_EQ(Items(List(*d, "sourceList")), later);
  }
}

// A window closed by other means than Exit (which waits for the run) still
// has a run of its whole list going: it is stopped, so that the books being
// read end and no other starts, and waited for without the window's events.
TEST_F(ConvertDlgTest, AWindowGoingAwayMidRunStopsEveryWorker) {
  StoreOpenDialog(1);
  StoreJobs(2);
  QStringList books;
  for (int i = 0; i < 12; ++i)
    books << Q(WriteBook(QString::asprintf("book%02d.umd", i).toStdString()));
  ReaderGate gate;
  // Lets go of the readers as the window going away asks its run to stop.
  std::optional<std::stop_callback<std::function<void()>>> release;
  {
    auto d = Open(gate.Readers());
    AddFiles(*d, books);
    Button(*d, "runButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.EnteredCount() == 2; }, kWaitMillis));
    release.emplace(d->BatchRun().StopToken(), [&gate] { gate.Release(); });
  }
  // What the run still told the window as it went is never shown.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gate.EnteredCount(), 2);
  EXPECT_EQ(SavedFiles(), Files{});
}

}  // namespace
}  // namespace velisto

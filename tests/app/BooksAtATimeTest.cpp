// The window converting several books at a time: the list taken when Run is
// pressed, and a window that goes away mid-run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "app/ConvertDlg.h"
#include "convert/RunMessages.h"

namespace velisto {
namespace {

using Files = std::vector<std::string>;

QString Summary(int total, int failed) {
  char text[256];
  std::snprintf(text, sizeof text, messages::kSummaryFormat, total, total - failed, failed);
  return U(text);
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
    EXPECT_EQ(shown[0].text, Summary(2, 0));
    EXPECT_EQ(SavedFiles(), (Files{"a.umd.zip", "b.umd.zip"}));
    const auto* overall = d->findChild<QProgressBar*>(QStringLiteral("overallBar"));
    EXPECT_EQ(overall->maximum(), 2);
    EXPECT_EQ(overall->value(), 2);
    EXPECT_EQ(Items(List(*d, "sourceList")), later);
  }
}

// A window closed by other means than Exit (which waits for the run) still
// has a run of its whole list going: it is stopped, so that the books being
// read end and no other starts.
TEST_F(ConvertDlgTest, AWindowGoingAwayMidRunStopsEveryWorker) {
  StoreOpenDialog(1);
  StoreJobs(2);
  QStringList books;
  for (int i = 0; i < 12; ++i) books << Q(WriteBook(QString::asprintf("book%02d.umd", i).toStdString()));
  ReaderGate gate;
  {
    auto d = Open(gate.Readers());
    AddFiles(*d, books);
    Button(*d, "runButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.EnteredCount() == 2; }, kWaitMillis));
    // Let go once the window is waiting for its run in its destructor.
    QTimer::singleShot(50, [&gate] { gate.Release(); });
  }
  EXPECT_EQ(gate.EnteredCount(), 2);
  EXPECT_EQ(SavedFiles(), Files{});
}

}  // namespace
}  // namespace velisto

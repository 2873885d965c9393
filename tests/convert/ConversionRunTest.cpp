#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "convert/ConversionRun.h"
#include "support/FakeRunView.h"
#include "support/TempDir.h"
#include "platform/FileSystem.h"

namespace velisto {
namespace {

using test::FakeRunView;
using test::TempDir;
using ::testing::ElementsAre;

// Points the temporary folder into the test's own directory.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir) {
    const char* old = std::getenv("TMPDIR");
    if (old) old_ = old, hadOld_ = true;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpDir() { hadOld_ ? setenv("TMPDIR", old_.c_str(), 1) : unsetenv("TMPDIR"); }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// A book titled after the file it was read from, so that the writer can
// tell which book it was handed.
ReadResult BookOf(const std::string& path) {
  auto book = std::make_unique<Book>();
  book->SetTitle(path);
  return {std::move(book), {}};
}

// A reader that makes a book with `chapters` progress steps.
ReaderFunction MakingReader(std::vector<std::string>* seen, int chapters = 2) {
  return [seen, chapters](const std::string& path, ReaderServices& services) {
    seen->push_back(path);
    auto made = BookOf(path);
    services.Progress().Report(ProgressBegin, 0);
    services.Progress().Report(ProgressRange, chapters);
    for (int i = 0; i < chapters; ++i) services.Progress().Report(ProgressStep, i);
    services.Progress().Report(ProgressEnd, chapters);
    return made;
  };
}

class RecordingWriter : public BookWriter {
 public:
  WriteResult Write(const std::string& source, Book& book, const WriteContext& context) override {
    sources.push_back(source);
    entered = true;
    titles.push_back(book.Title());
    saveFolder = context.SaveFolder;
    mergeSize = context.Settings.TextMergeSize;
    threads = context.Threads;
    if (waitForStop) {
      while (context.Running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return {WriteResult::End::Stopped, {}};
    }
    return {};
  }
  std::vector<std::string> sources;
  std::vector<std::string> titles;
  std::string saveFolder;
  int mergeSize = 0;
  int threads = 0;
  bool waitForStop = false;
  std::atomic<bool> entered{false};
};

class ConversionRunTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedTmpDir tmp{dir.Path()};
  std::string save = dir / "save/books";
};

TEST_F(ConversionRunTest, EmptyListCreatesFolderAndSummarisesZero) {
  FakeRunView view;
  ConversionRun run(view, {}, nullptr);
  ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
  run.WaitUntilIdle();

  EXPECT_EQ(DirectoryExists(save), 1);
  EXPECT_THAT(view.Events(),
              ElementsAre("stop enabled visible", "overall-range 0", "overall-pos 0", "clear-log",
                          "message 完成，总文件数：0。\n成功完成：0\n格式不支持或为图片集(UMD)：0",
                          "stop disabled hidden", "run enabled visible"));
  EXPECT_FALSE(run.IsBusy());
}

TEST_F(ConversionRunTest, DispatchesByLowerCasedExtensionAndCountsFailures) {
  std::vector<std::string> jarSeen, umdSeen;
  ReaderTable readers{{".jar", MakingReader(&jarSeen)}, {".umd", MakingReader(&umdSeen, 1)}};
  FakeRunView view(
      {"/books/Book.JAR", "/books/notes.txt", "/books/x.Umd", "/books/noext", "/books.d/README"});
  RecordingWriter writer;
  ConversionSettings settings;
  settings.TextMergeSize = 77;
  ConversionRun run(view, readers, &writer);
  ASSERT_TRUE(run.StartRun(save, settings));
  run.WaitUntilIdle();

  EXPECT_THAT(jarSeen, ElementsAre("/books/Book.JAR"));
  EXPECT_THAT(umdSeen, ElementsAre("/books/x.Umd"));
  EXPECT_THAT(
      view.Log(),
      ElementsAre("处理 Book.JAR", " OK!Book.JAR处理完毕! ", "处理 notes.txt",
                  " NO!不支持格式或为图片集!", "处理 x.Umd", " OK!x.Umd处理完毕! ", "处理 noext",
                  " NO!不支持格式或为图片集!", "处理 README", " NO!不支持格式或为图片集!"));
  EXPECT_THAT(view.Messages(),
              ElementsAre("完成，总文件数：5。\n成功完成：2\n格式不支持或为图片集(UMD)：3"));

  // The writer was handed the book the reader made of each file.
  EXPECT_THAT(writer.sources, ElementsAre("/books/Book.JAR", "/books/x.Umd"));
  EXPECT_THAT(writer.titles, ElementsAre("/books/Book.JAR", "/books/x.Umd"));
  EXPECT_EQ(writer.saveFolder, save);
  EXPECT_EQ(writer.mergeSize, 77);

  const RunOutcome outcome = run.Outcome();
  EXPECT_TRUE(outcome.Completed);
  EXPECT_EQ(outcome.FileCount, 5);
  EXPECT_EQ(outcome.FailedCount, 3);
}

TEST_F(ConversionRunTest, FileBarGoesBackToZeroBeforeTheReaderReports) {
  std::vector<std::string> seen;
  FakeRunView view({"a.umd", "b.umd"});
  ConversionRun run(view, {{".umd", MakingReader(&seen, 2)}}, nullptr);
  run.StartRun(save, ConversionSettings());
  run.WaitUntilIdle();

  std::vector<std::string> progress;
  for (const std::string& e : view.Events()) {
    if (e.rfind("file-", 0) == 0 || e.rfind("overall-pos", 0) == 0) progress.push_back(e);
  }
  EXPECT_THAT(progress, ElementsAre("overall-pos 0", "file-pos 0", "file-range 2", "file-pos 0",
                                    "file-pos 1", "overall-pos 1", "file-pos 0", "file-range 2",
                                    "file-pos 0", "file-pos 1", "overall-pos 2"));
}

TEST_F(ConversionRunTest, SaveFolderThatCannotBeCreatedEndsTheRunWithoutSummary) {
  test::WriteFileBytes(dir / "file", "x");
  FakeRunView view({"a.umd"});
  std::vector<std::string> seen;
  ConversionRun run(view, {{".umd", MakingReader(&seen)}}, nullptr);
  run.StartRun(dir / "file/sub", ConversionSettings());
  run.WaitUntilIdle();

  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(view.Log().empty());
  EXPECT_THAT(view.Messages(), ElementsAre("创建目录失败！"));
  EXPECT_EQ(view.ButtonState(RunButton::Run), "enabled visible");
  EXPECT_EQ(view.ButtonState(RunButton::Stop), "disabled hidden");
  EXPECT_TRUE(run.Outcome().FolderFailed);
}

TEST_F(ConversionRunTest, WaitWhileBusyReturnsWhenTheRunEnds) {
  std::atomic<bool> readerEntered{false}, release{false};
  ReaderFunction heldReader = [&](const std::string&, ReaderServices&) {
    readerEntered = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ReadResult::Failed("not a book");
  };
  FakeRunView view({"/a/Book.jar"});
  ConversionRun run(view, {{".jar", heldReader}}, nullptr);
  ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
  while (!readerEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  EXPECT_TRUE(run.WaitWhileBusy(std::chrono::milliseconds(1)));
  release = true;
  // The end of the run wakes the wait: the limit is never reached.
  EXPECT_FALSE(run.WaitWhileBusy(std::chrono::hours(1)));
  EXPECT_THAT(view.Messages(),
              ElementsAre("完成，总文件数：1。\n成功完成：0\n格式不支持或为图片集(UMD)：1"));
  run.WaitUntilIdle();
}

TEST_F(ConversionRunTest, StopWhileReaderIsBusyEndsThatFileWithoutSummary) {
  std::atomic<bool> readerEntered{false};
  ConversionRun* runPtr = nullptr;
  RecordingWriter writer;
  ReaderFunction slowReader = [&](const std::string& path, ReaderServices&) {
    readerEntered = true;
    // A reader is never interrupted: it finishes after the stop request.
    while (runPtr->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return BookOf(path);
  };
  FakeRunView view({"/a/Book.jar", "/a/next.jar"});
  ConversionRun run(view, {{".jar", slowReader}}, &writer);
  runPtr = &run;
  ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
  while (!readerEntered) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  run.RequestStop();
  EXPECT_TRUE(run.IsStopRequested());
  EXPECT_FALSE(run.StartRun(save, ConversionSettings()));  // no overlapping runs
  run.WaitUntilIdle();

  EXPECT_THAT(view.Log(), ElementsAre("处理 Book.jar", " NO!用户中止!"));
  EXPECT_THAT(view.Messages(), ElementsAre("用户中断！"));
  EXPECT_EQ(view.ButtonState(RunButton::Run), "enabled visible");
  EXPECT_EQ(view.ButtonState(RunButton::Stop), "disabled hidden");
  EXPECT_FALSE(run.IsBusy());
  EXPECT_TRUE(writer.sources.empty()) << "the book read after the stop is not written";
  EXPECT_FALSE(run.Outcome().Completed);
}

TEST_F(ConversionRunTest, StopDuringWritingLogsThatFileStoppedAndWritesNothingForTheNext) {
  std::vector<std::string> seen;
  FakeRunView view({"a.umd", "b.umd"});
  RecordingWriter writer;
  writer.waitForStop = true;
  ConversionRun run(view, {{".umd", MakingReader(&seen)}}, &writer);
  ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
  while (!writer.entered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  run.RequestStop();
  run.WaitUntilIdle();

  EXPECT_THAT(seen, ElementsAre("a.umd"));
  EXPECT_THAT(view.Log(), ElementsAre("处理 a.umd", " NO!用户中止!"));
  EXPECT_THAT(view.Messages(), ElementsAre("用户中断！"));
}

TEST_F(ConversionRunTest, StopWhenIdleOnlyResetsTheButtons) {
  FakeRunView view;
  ConversionRun run(view, {}, nullptr);
  run.RequestStop();
  run.WaitUntilIdle();
  EXPECT_FALSE(run.IsStopRequested());
  EXPECT_TRUE(view.Messages().empty());
  EXPECT_EQ(view.ButtonState(RunButton::Run), "disabled visible");
  EXPECT_EQ(view.ButtonState(RunButton::Stop), "disabled hidden");
}

// Archives too large to build in memory spool there.
TEST_F(ConversionRunTest, TheTemporaryFolderIsPrivate) {
  FakeRunView view;
  ConversionRun run(view, {}, nullptr);
  const std::string folder = run.TempFolder();
  EXPECT_EQ(folder, dir / "VELISTO");

  struct stat info;
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A reader whose books take longer the earlier they stand in the list, so
// that parallel workers finish them out of order.
ReaderFunction SlowFirstReader() {
  return [](const std::string& path, ReaderServices& services) {
    const int delay = path.find("slow") != std::string::npos ? 60 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    services.Progress().Report(ProgressRange, 1);
    return BookOf(path);
  };
}

TEST_F(ConversionRunTest, ParallelRunLogsTheBooksInListOrderEachWithItsLinesTogether) {
  const std::vector<std::string> list = {"/a/slow.umd", "/a/notes.txt", "/b/slow.umd",
                                         "/b/fast.umd", "/c/fast.umd",  "/c/none"};
  std::vector<std::vector<std::string>> logs, messages;
  for (int jobs : {1, 3}) {
    FakeRunView view(list);
    ConversionRun run(view, {{".umd", SlowFirstReader()}}, nullptr);
    run.SetJobs(jobs);
    ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
    run.WaitUntilIdle();
    logs.push_back(view.Log());
    messages.push_back(view.Messages());
    EXPECT_EQ(run.Outcome().FailedCount, 2);
    const std::vector<std::string> events = view.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "overall-pos 6"), events.end());
  }
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_THAT(messages[0],
              ElementsAre("完成，总文件数：6。\n成功完成：4\n格式不支持或为图片集(UMD)：2"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir / "VELISTO"))
    left.push_back(e.path());
  EXPECT_THAT(left, ElementsAre()) << "every project deleted";
}

// A book alone in a run of several jobs has their threads; its reader keeps
// one of them busy beside the writer, so loose files are written without a
// helper thread when only two are there.
TEST_F(ConversionRunTest, TheWriterOfABookAloneGetsTheThreadsTheReaderLeavesIt) {
  const struct {
    int jobs;
    int textCompress;  // 0: ZIP, 1: loose files in a folder
    int outputFormat;
    int writerThreads;
  } cases[] = {
      {1, 1, kOutputTxt, 1},  {2, 1, kOutputTxt, 1},  {3, 1, kOutputTxt, 2},
      {4, 1, kOutputTxt, 3},  {2, 0, kOutputTxt, 2},  {3, 0, kOutputTxt, 3},
      {2, 1, kOutputEpub, 2}, {2, 0, kOutputEpub, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> seen;
    FakeRunView view({"/books/only.umd"});
    RecordingWriter writer;
    ConversionSettings settings;
    settings.TextCompress = c.textCompress;
    settings.OutputFormat = c.outputFormat;
    ConversionRun run(view, {{".umd", MakingReader(&seen)}}, &writer);
    run.SetJobs(c.jobs);
    ASSERT_TRUE(run.StartRun(save, settings));
    run.WaitUntilIdle();
    EXPECT_EQ(writer.threads, c.writerThreads)
        << "jobs " << c.jobs << ", TextCompress " << c.textCompress << ", OutputFormat "
        << c.outputFormat;
  }
}

// A writer that holds every book until the run is stopped.
class HoldingWriter : public BookWriter {
 public:
  WriteResult Write(const std::string&, Book&, const WriteContext& context) override {
    ++inside;
    while (context.Running) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return {WriteResult::End::Stopped, {}};
  }
  std::atomic<int> inside{0};
};

TEST_F(ConversionRunTest, StopEndsEveryParallelWorkerAtItsNextCheckPoint) {
  std::vector<std::string> seen;
  FakeRunView view({"1.umd", "2.umd", "3.umd", "4.umd", "5.umd"});
  HoldingWriter writer;
  ConversionRun run(view, {{".umd", SlowFirstReader()}}, &writer);
  run.SetJobs(2);
  ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
  while (writer.inside < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  run.RequestStop();
  run.WaitUntilIdle();

  EXPECT_EQ(writer.inside, 2) << "no book started after the stop";
  EXPECT_THAT(view.Log(), ElementsAre("处理 1.umd", " NO!用户中止!", "处理 2.umd", " NO!用户中止!"))
      << "a book stopped while written is never logged OK";
  EXPECT_THAT(view.Messages(), ElementsAre("用户中断！"));
  EXPECT_FALSE(run.Outcome().Completed);
}

// The second book tells its range while the bar follows the first, and its
// steps once the first is logged: the bar then shows the second book's range
// before its steps, not its steps against the first book's range.
TEST_F(ConversionRunTest, FileBarTakesUpTheNextParallelBookWithItsOwnRange) {
  FakeRunView view({"first.umd", "second.umd"});
  const auto seen = [&view](const std::string& event) {
    const std::vector<std::string> events = view.Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  };
  std::atomic<bool> secondToldRange{false};
  const ReaderFunction reader = [&](const std::string& path, ReaderServices& services) {
    ReaderProgress& progress = services.Progress();
    if (path == "first.umd") {
      while (!secondToldRange) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      progress.Report(ProgressRange, 2);
      for (int i = 0; i < 2; ++i) progress.Report(ProgressStep, i);
    } else {
      progress.Report(ProgressRange, 5);
      secondToldRange = true;
      while (!seen("overall-pos 1")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      for (int i = 0; i < 5; ++i) progress.Report(ProgressStep, i);
    }
    return BookOf(path);
  };
  ConversionRun run(view, {{".umd", reader}}, nullptr);
  run.SetJobs(2);
  ASSERT_TRUE(run.StartRun(save, ConversionSettings()));
  run.WaitUntilIdle();

  std::vector<std::string> fileBar[2];  // before and after the first book's end
  int book = 0;
  for (const std::string& event : view.Events()) {
    if (event == "overall-pos 1") book = 1;
    if (event.rfind("file-", 0) == 0) fileBar[book].push_back(event);
  }
  EXPECT_THAT(fileBar[0], ElementsAre("file-pos 0", "file-range 2", "file-pos 0", "file-pos 1"));
  EXPECT_THAT(fileBar[1], ElementsAre("file-range 5", "file-pos 0", "file-pos 1", "file-pos 2",
                                      "file-pos 3", "file-pos 4"));
}

}  // namespace
}  // namespace velisto

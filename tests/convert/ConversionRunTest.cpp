/*
 * Drives ConversionRun over short book lists with readers and writers defined here, and checks the
 * order of what the user is shown, the counts in the outcome, the stop and the sharing of threads.
 * Each test hands a reader table and perhaps a writer to the run, and a FakeRunView both makes the
 * request and records the events. Tests that must act during a run start it through BackgroundRun,
 * wait on an atomic flag or count set by the reader or writer, and only then stop or release it.
 * Parallel runs are held to the same list order as a run with one job.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <optional>
#include <stop_token>
#include <thread>

#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "formats/StandardFormats.h"
#include "platform/FileSystem.h"
#include "platform/ThreadStart.h"
#include "support/FakeRunView.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using test::FakeRunView;
using test::RunButton;
using test::TempDir;
using ::testing::ElementsAre;

// A run on a thread of its own, for tests that act while it is going.
class BackgroundRun {
 public:
  // The run starts at once on its own thread. It holds run and events by reference, so both must
  // outlive this object; the request is moved in and belongs to the thread.
  BackgroundRun(ConversionRun& run, RunRequest request, RunEvents& events, std::stop_token stop)
      : ended_(std::async(std::launch::async, [&run, request = std::move(request), &events, stop] {
          return run.Run(request, events, stop);
        })) {}
  // True while the run goes on after `limit`.
  bool WaitWhileBusy(std::chrono::milliseconds limit) {
    // Returns false as soon as the run has ended, without using up the limit.
    return ended_.wait_for(limit) == std::future_status::timeout;
  }
  // Waits for the end of the run.
  RunOutcome Outcome() { return ended_.get(); }

 private:
  // The future hands out its result once, so Outcome() may be called a single time and no wait may
  // follow it. Being made by std::async, it also blocks in its destructor until the run ends, so a
  // held reader or writer must be released before this goes out of scope.
  std::future<RunOutcome> ended_;
};

// Points the temporary folder into the test's own directory.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir) {
    // The old value is copied before setenv, which may make the pointer from getenv invalid.
    const char* old = std::getenv("TMPDIR");
    if (old) old_ = old, hadOld_ = true;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  // A variable that was not set before is removed again, not left empty.
  ~ScopedTmpDir() { hadOld_ ? setenv("TMPDIR", old_.c_str(), 1) : unsetenv("TMPDIR"); }

 private:
  std::string old_;
  // Tells a variable that was unset from one that was set to an empty text.
  bool hadOld_ = false;
};

// A book titled after the file it was read from, so that the writer can
// tell which book it was handed.
ReadResult BookOf(const std::string& path) {
  // The path doubles as the title, so a writer that records titles shows whose book reached it.
  auto book = std::make_unique<Book>();
  book->SetTitle(path);
  return {std::move(book), {}};
}

// A reader that makes a book with `chapters` progress steps.
ReaderFunction MakingReader(std::vector<std::string>* seen, int chapters = 2) {
  // The list behind seen must outlive the run. Steps count from 0, so two chapters report a range
  // of 2 and then steps 0 and 1; the begin and end reports leave no event of their own in the
  // view.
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

// Notes what the run hands to Write. The plain fields are meant to be read after the run has
// ended; only entered may be polled while it goes on. Folder, merge size and thread count are
// those of the last book written.
class RecordingWriter : public BookWriter {
 public:
  WriteResult Write(const std::string& source, Book& book, const WriteContext& context) override {
    sources.push_back(source);
    // Set from inside the call, so a test that sees it knows the run has got as far as writing.
    entered = true;
    titles.push_back(book.Title());
    saveFolder = context.SaveFolder;
    mergeSize = context.Settings.TextMergeSize;
    threads = context.Threads;
    // Holds the book until a stop is requested, then reports it as stopped; without a request this
    // would never return.
    if (waitForStop) {
      while (!context.Stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return {WriteResult::End::Stopped, {}};
    }
    // A result with nothing filled in counts as a success.
    return {};
  }
  // The threads held back as the batch run's own writer holds them.
  int ThreadsHeldBack(const ConversionSettings& settings) const override {
    return BookOutputPlace(StandardOutputFormats()).ThreadsHeldBack(settings);
  }
  std::vector<std::string> sources;
  std::vector<std::string> titles;
  std::string saveFolder;
  int mergeSize = 0;
  int threads = 0;
  // To be set before the run starts, since the writing thread reads it without a lock.
  bool waitForStop = false;
  std::atomic<bool> entered{false};
};

class ConversionRunTest : public ::testing::Test {
 protected:
  // Declared first because the next two members are built from it. Members are destroyed in
  // reverse, so TMPDIR is restored before this folder goes.
  TempDir dir;
  ScopedTmpDir tmp{dir.Path()};
  // Two levels that do not exist yet, so a run has to create the parent folder as well.
  std::string save = dir / "save/books";
};

// With no book, one job or several: the run still ends as a whole one.
TEST_F(ConversionRunTest, EmptyListCreatesFolderAndSummarisesZero) {
  // One job and four must give the same events, from the stop button appearing to the run button
  // coming back.
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    FakeRunView view;
    ConversionRun run({}, nullptr);
    // An empty stop token never reports a request, so this run cannot be stopped.
    const RunOutcome outcome = run.Run(view.Request(save, {}, jobs), view, {});

    EXPECT_TRUE(outcome.Completed);
    EXPECT_EQ(DirectoryExists(save), 1);
    EXPECT_THAT(
        view.Events(),
        ElementsAre("stop enabled visible", "overall-range 0", "overall-pos 0", "clear-log",
                    "message 完成，总文件数：0。\n成功完成：0\n格式不支持或为图片集(UMD)：0",
                    "stop disabled hidden", "run enabled visible"));
  }
}

TEST_F(ConversionRunTest, DispatchesByLowerCasedExtensionAndCountsFailures) {
  // One list for each reader, so a book sent to the wrong one shows up.
  std::vector<std::string> jarSeen, umdSeen;
  ReaderTable readers{{".umd", "UMD", MakingReader(&umdSeen, 1)},
                      {".jar", "JAR", MakingReader(&jarSeen)}};
  // The files no reader takes are there: one that is not fails otherwise.
  for (const char* file : {"/books/notes.txt", "/books/noext", "/books.d/README"}) {
    // Made only for the three files without a reader; the two books need not exist, as the test
    // readers never open their paths.
    std::filesystem::create_directories(ParentPath(dir.Path() + file));
    test::WriteFileBytes(dir.Path() + file, "x");
  }
  // Mixed-case endings must find the lower-case keys of the table. The dot in books.d belongs to a
  // folder, so README has no extension.
  FakeRunView view({"/books/Book.JAR", dir.Path() + "/books/notes.txt", "/books/x.Umd",
                    dir.Path() + "/books/noext", dir.Path() + "/books.d/README"});
  RecordingWriter writer;
  ConversionSettings settings;
  // A value chosen by the test, to show that the settings of the request reach the writer.
  settings.TextMergeSize = 77;
  ConversionRun run(readers, &writer);
  const RunOutcome outcome = run.Run(view.Request(save, settings), view, {});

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

  EXPECT_TRUE(outcome.Completed);
  // Five files in all: two converted and three that no reader takes.
  EXPECT_EQ(outcome.FileCount, 5);
  EXPECT_EQ(outcome.FailedCount, 3);
}

// A writer that fails the books whose name holds "full" as a full disk.
class FullDiskWriter : public BookWriter {
 public:
  // Decides by the path alone and keeps no state, so several workers may call it at once.
  WriteResult Write(const std::string& source, Book&, const WriteContext&) override {
    if (source.find("full") == std::string::npos) return {};
    return WriteResult::Failed(OutputFailure("no space left"));
  }
};

// A failed book's report tells the face what failed, its source or its
// output, and why, one by one and several at a time alike.
TEST_F(ConversionRunTest, AFailedBooksReportCarriesWhatFailedAndWhy) {
  // One row for each way to end: a file no reader takes, a file that is not there, a failed
  // output, a success and a path with a NUL byte. The last gives its length of 9, because a plain
  // literal would end at the NUL.
  const struct {
    std::string path;
    BookReport::Status how;
    std::optional<FailureCause> cause;
    std::string reason;
  } cases[] = {
      {dir / "notes.txt", BookReport::Status::Failed, FailureCause::Input,
       "not a UMD or JAR e-book"},
      {dir / "gone.txt", BookReport::Status::Failed, FailureCause::Missing,
       "No such file or directory"},
      {"/a/full.umd", BookReport::Status::Failed, FailureCause::Output, "no space left"},
      {"/a/fine.umd", BookReport::Status::Converted, std::nullopt, ""},
      {std::string("/a/n\0.umd", 9), BookReport::Status::Failed, FailureCause::Input,
       "the path holds a NUL byte"},
  };
  // Only notes.txt is created; gone.txt stays absent, and that is what makes its cause Missing
  // instead of Input.
  test::WriteFileBytes(dir / "notes.txt", "not a book");
  std::vector<std::string> list;
  for (const auto& c : cases) list.push_back(c.path);
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> seen;
    FakeRunView view(list);
    FullDiskWriter writer;
    // The message names the readers the run has.
    ConversionRun run({{".umd", "UMD", MakingReader(&seen)}, {".jar", "JAR", MakingReader(&seen)}},
                      &writer);
    const RunOutcome outcome = run.Run(view.Request(save, ConversionSettings(), jobs), view, {});
    // Four of the five rows fail, and the missing file is counted among them as well as on its
    // own.
    EXPECT_EQ(outcome.FailedCount, 4);
    EXPECT_EQ(outcome.MissingCount, 1);
    const auto reports = view.Reports();
    ASSERT_EQ(reports.size(), std::size(cases));
    for (std::size_t i = 0; i < reports.size(); ++i) {
      // Reports must arrive in list order with three jobs too, each with its place in the list.
      const auto& [order, report] = reports[i];
      const auto& c = cases[i];
      EXPECT_EQ(order, static_cast<int>(i));
      EXPECT_EQ(report.How, c.how) << i;
      EXPECT_EQ(report.Reason, c.reason) << i;
      ASSERT_EQ(report.Failure.has_value(), c.cause.has_value()) << i;
      // A converted book has no failure to look into.
      if (!c.cause) continue;
      EXPECT_EQ(report.Failure->Cause, *c.cause) << i;
      EXPECT_EQ(report.Failure->Reason, c.reason) << i;
    }
  }
}

TEST_F(ConversionRunTest, FileBarGoesBackToZeroBeforeTheReaderReports) {
  std::vector<std::string> seen;
  FakeRunView view({"a.umd", "b.umd"});
  ConversionRun run({{".umd", "UMD", MakingReader(&seen, 2)}}, nullptr);
  run.Run(view.Request(save), view, {});

  std::vector<std::string> progress;
  for (const std::string& e : view.Events()) {
    // Keeps the file bar's events and the overall position, and drops log lines and buttons.
    if (e.rfind("file-", 0) == 0 || e.rfind("overall-pos", 0) == 0) progress.push_back(e);
  }
  // For each book the bar drops to 0 before the range of 2 arrives, so the last book's position is
  // never shown against the new range. The overall position moves only once the book is done.
  EXPECT_THAT(progress, ElementsAre("overall-pos 0", "file-pos 0", "file-range 2", "file-pos 0",
                                    "file-pos 1", "overall-pos 1", "file-pos 0", "file-range 2",
                                    "file-pos 0", "file-pos 1", "overall-pos 2"));
}

TEST_F(ConversionRunTest, SaveFolderThatCannotBeCreatedEndsTheRunWithoutSummary) {
  // A plain file where a folder is needed, so creating file/sub below it must fail.
  test::WriteFileBytes(dir / "file", "x");
  FakeRunView view({"a.umd"});
  std::vector<std::string> seen;
  ConversionRun run({{".umd", "UMD", MakingReader(&seen)}}, nullptr);
  const RunOutcome outcome = run.Run(view.Request(dir / "file/sub"), view, {});

  // The folder is made before the first book is opened, so no reader has run and no book is
  // logged.
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(view.Log().empty());
  EXPECT_THAT(view.Messages(), ElementsAre("创建目录失败！"));
  EXPECT_EQ(view.ButtonState(RunButton::Run), "enabled visible");
  EXPECT_EQ(view.ButtonState(RunButton::Stop), "disabled hidden");
  EXPECT_TRUE(outcome.FolderFailed);
  // The reason goes with the outcome, so that no face asks the system again.
  EXPECT_EQ(outcome.FolderReason,
            "cannot create the save folder " + dir / "file/sub" + ": " + std::strerror(EEXIST));
}

TEST_F(ConversionRunTest, WaitWhileBusyReturnsWhenTheRunEnds) {
  // The reader sets the first flag once it is inside; the test sets the second to let it go.
  std::atomic<bool> readerEntered{false}, release{false};
  ReaderFunction heldReader = [&](const std::string&, ReaderServices&) {
    readerEntered = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ReadResult::Failed("not a book");
  };
  test::WriteFileBytes(dir / "Book.jar", "not a book");
  FakeRunView view({dir / "Book.jar"});
  ConversionRun run({{".jar", "JAR", heldReader}}, nullptr);
  BackgroundRun going(run, view.Request(save), view, {});
  while (!readerEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // The reader is still held here, so the run cannot have ended however short the limit is.
  EXPECT_TRUE(going.WaitWhileBusy(std::chrono::milliseconds(1)));
  release = true;
  // The end of the run wakes the wait: the limit is never reached.
  EXPECT_FALSE(going.WaitWhileBusy(std::chrono::hours(1)));
  EXPECT_THAT(view.Messages(),
              ElementsAre("完成，总文件数：1。\n成功完成：0\n格式不支持或为图片集(UMD)：1"));
}

TEST_F(ConversionRunTest, StopWhileReaderIsBusyEndsThatFileWithoutSummary) {
  std::atomic<bool> readerEntered{false};
  std::stop_source stop;
  RecordingWriter writer;
  // Waits for the stop itself and then returns a whole book, so the run has to look at the stop
  // between reading and writing.
  ReaderFunction slowReader = [&](const std::string& path, ReaderServices&) {
    readerEntered = true;
    // A reader is never interrupted: it finishes after the stop request.
    while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return BookOf(path);
  };
  // The second book must not appear in the log at all.
  FakeRunView view({"/a/Book.jar", "/a/next.jar"});
  ConversionRun run({{".jar", "JAR", slowReader}}, &writer);
  BackgroundRun going(run, view.Request(save), view, stop.get_token());
  while (!readerEntered) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  stop.request_stop();
  EXPECT_TRUE(stop.stop_requested());
  const RunOutcome outcome = going.Outcome();

  EXPECT_THAT(view.Log(), ElementsAre("处理 Book.jar", " NO!用户中止!"));
  EXPECT_THAT(view.Messages(), ElementsAre("用户中断！"));
  EXPECT_EQ(view.ButtonState(RunButton::Run), "enabled visible");
  EXPECT_EQ(view.ButtonState(RunButton::Stop), "disabled hidden");
  EXPECT_TRUE(writer.sources.empty()) << "the book read after the stop is not written";
  EXPECT_FALSE(outcome.Completed);
}

TEST_F(ConversionRunTest, StopDuringWritingLogsThatFileStoppedAndWritesNothingForTheNext) {
  std::vector<std::string> seen;
  FakeRunView view({"a.umd", "b.umd"});
  RecordingWriter writer;
  // Makes the writer hold the first book, so the stop is sure to arrive during writing.
  writer.waitForStop = true;
  ConversionRun run({{".umd", "UMD", MakingReader(&seen)}}, &writer);
  std::stop_source stop;
  BackgroundRun going(run, view.Request(save), view, stop.get_token());
  while (!writer.entered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop.request_stop();
  // Waits for the end of the run, after which the lists filled by its thread can be read.
  going.Outcome();

  EXPECT_THAT(seen, ElementsAre("a.umd"));
  EXPECT_THAT(view.Log(), ElementsAre("处理 a.umd", " NO!用户中止!"));
  EXPECT_THAT(view.Messages(), ElementsAre("用户中断！"));
}

// Archives too large to build in memory spool there.
TEST_F(ConversionRunTest, TheTemporaryFolderIsPrivate) {
  // The fixture has pointed TMPDIR at the test's directory, so the folder is made there and not in
  // the system's own.
  const std::string folder = RunTempFolder();
  EXPECT_EQ(folder, dir / "VELISTO");

  struct stat info;
  // Unlike stat, lstat does not follow a symbolic link, so a link to a folder would fail the next
  // check.
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the permission bits are compared: everything for the owner, nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A reader whose books take longer the earlier they stand in the list, so
// that parallel workers finish them out of order.
ReaderFunction SlowFirstReader() {
  // Keeps no list of the paths it was given, so several workers can call it at once.
  return [](const std::string& path, ReaderServices& services) {
    const int delay = path.find("slow") != std::string::npos ? 60 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    services.Progress().Report(ProgressRange, 1);
    return BookOf(path);
  };
}

TEST_F(ConversionRunTest, ParallelRunLogsTheBooksInListOrderEachWithItsLinesTogether) {
  // Books that take 60 ms stand before quicker ones, so with three jobs later books are done first
  // and their lines have to wait. The two paths without a reader do not exist either.
  const std::vector<std::string> list = {"/a/slow.umd", "/a/notes.txt", "/b/slow.umd",
                                         "/b/fast.umd", "/c/fast.umd",  "/c/none"};
  std::vector<std::vector<std::string>> logs, messages;
  // The run with one job comes first and is the measure for the parallel one.
  for (int jobs : {1, 3}) {
    FakeRunView view(list);
    ConversionRun run({{".umd", "UMD", SlowFirstReader()}}, nullptr);
    const RunOutcome outcome = run.Run(view.Request(save, ConversionSettings(), jobs), view, {});
    logs.push_back(view.Log());
    messages.push_back(view.Messages());
    // The two missing files are the two failures, so the summary adds up as 4 converted, 2 not
    // found and 0 unsupported.
    EXPECT_EQ(outcome.FailedCount, 2);
    EXPECT_EQ(outcome.MissingCount, 2) << "no file has those names";
    const std::vector<std::string> events = view.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "overall-pos 6"), events.end());
  }
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_THAT(
      messages[0],
      ElementsAre("完成，总文件数：6。\n成功完成：4\n找不到文件：2\n格式不支持或为图片集(UMD)：0"));
  // Anything still in the run's temporary folder would be listed here.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir / "VELISTO"))
    left.push_back(e.path());
  EXPECT_THAT(left, ElementsAre()) << "every project deleted";
}

// A book alone in a run of several jobs has their threads, as far as the
// process has processors to run them on: loose files, archives and EPUBs
// alike, whose pools write the files and make the entries ready.
TEST_F(ConversionRunTest, TheWriterOfABookAloneGetsTheRunsThreadsUpToItsProcessors) {
  // Jobs, kind of output and the threads expected before the limit of the machine's processors is
  // applied.
  const struct {
    int jobs;
    int textCompress;  // 0: ZIP, 1: loose files in a folder
    int outputFormat;
    int writerThreads;
  } cases[] = {
      {1, 1, kOutputTxt, 1}, {2, 1, kOutputTxt, 2}, {3, 1, kOutputTxt, 3},  {4, 1, kOutputTxt, 4},
      {2, 0, kOutputTxt, 2}, {3, 0, kOutputTxt, 3}, {2, 1, kOutputEpub, 2}, {2, 0, kOutputEpub, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> seen;
    // A single book, so the other jobs have nothing else to do and their threads can go to its
    // writer.
    FakeRunView view({"/books/only.umd"});
    RecordingWriter writer;
    ConversionSettings settings;
    settings.TextCompress = c.textCompress;
    settings.OutputFormat = c.outputFormat;
    ConversionRun run({{".umd", "UMD", MakingReader(&seen)}}, &writer);
    run.Run(view.Request(save, settings, c.jobs), view, {});
    // The smaller of the two keeps the test true on small machines: with 4 jobs and 2 usable
    // processors the writer gets 2.
    EXPECT_EQ(writer.threads, std::min(c.writerThreads, UsableProcessors()))
        << "jobs " << c.jobs << ", TextCompress " << c.textCompress << ", OutputFormat "
        << c.outputFormat;
  }
}

// Pinned to one processor, a book alone has one thread, however many jobs.
TEST_F(ConversionRunTest, ABookHasNoMoreThreadsThanTheProcessorsItMayRunOn) {
  // Kept so that the thread can be given back its processors at the end.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Takes the first processor the thread may already use, since processor 0 need not be among
  // them.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &before)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  // Applies to the calling thread, and threads started from it afterwards inherit the limit.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableProcessors(), 1);
  std::vector<std::string> seen;
  FakeRunView view({"/books/only.umd"});
  RecordingWriter writer;
  ConversionRun run({{".umd", "UMD", MakingReader(&seen)}}, &writer);
  run.Run(view.Request(save, ConversionSettings(), 4), view, {});
  // Undone before the last check, because tests that follow may run on this same thread.
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(writer.threads, 1);
}

// A writer that holds every book until the run is stopped.
class HoldingWriter : public BookWriter {
 public:
  WriteResult Write(const std::string&, Book&, const WriteContext& context) override {
    // Only ever goes up, so it counts the books that have entered Write, not those inside at the
    // moment. It is atomic because several workers raise it.
    ++inside;
    while (!context.Stop.stop_requested())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return {WriteResult::End::Stopped, {}};
  }
  std::atomic<int> inside{0};
};

TEST_F(ConversionRunTest, StopEndsEveryParallelWorkerAtItsNextCheckPoint) {
  std::vector<std::string> seen;
  // Five books for two jobs, so three are still waiting when the stop comes.
  FakeRunView view({"1.umd", "2.umd", "3.umd", "4.umd", "5.umd"});
  HoldingWriter writer;
  ConversionRun run({{".umd", "UMD", SlowFirstReader()}}, &writer);
  std::stop_source stop;
  BackgroundRun going(run, view.Request(save, ConversionSettings(), 2), view, stop.get_token());
  while (writer.inside < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Sent once both workers are inside the writer; each then comes back with its book stopped.
  stop.request_stop();
  const RunOutcome outcome = going.Outcome();

  // A third entry would mean that a worker took another book after the stop.
  EXPECT_EQ(writer.inside, 2) << "no book started after the stop";
  EXPECT_THAT(view.Log(), ElementsAre("处理 1.umd", " NO!用户中止!", "处理 2.umd", " NO!用户中止!"))
      << "a book stopped while written is never logged OK";
  EXPECT_THAT(view.Messages(), ElementsAre("用户中断！"));
  EXPECT_FALSE(outcome.Completed);
}

// The second book tells its range while the bar follows the first, and its
// steps once the first is logged: the bar then shows the second book's range
// before its steps, not its steps against the first book's range.
TEST_F(ConversionRunTest, FileBarTakesUpTheNextParallelBookWithItsOwnRange) {
  FakeRunView view({"first.umd", "second.umd"});
  // Looks through a copy of the events so far; the second book's reader uses it to wait until the
  // first is finished.
  const auto seen = [&view](const std::string& event) {
    const std::vector<std::string> events = view.Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  };
  std::atomic<bool> secondToldRange{false};
  // The two books wait for each other: the first goes on only after the second has told its range,
  // and the second sends its steps only after the first is counted as done. This needs both jobs,
  // as a single worker would wait in the first book for ever.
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
  ConversionRun run({{".umd", "UMD", reader}}, nullptr);
  run.Run(view.Request(save, ConversionSettings(), 2), view, {});

  std::vector<std::string> fileBar[2];  // before and after the first book's end
  int book = 0;
  for (const std::string& event : view.Events()) {
    // Checked before the event is filed, so what follows the first book's end goes into the second
    // list.
    if (event == "overall-pos 1") book = 1;
    if (event.rfind("file-", 0) == 0) fileBar[book].push_back(event);
  }
  // The second book's range of 5 was already told by now, yet it must not show while the bar
  // follows the first book.
  EXPECT_THAT(fileBar[0], ElementsAre("file-pos 0", "file-range 2", "file-pos 0", "file-pos 1"));
  // The held range comes out first when the bar moves on to the second book, and its steps 0 to 4
  // follow.
  EXPECT_THAT(fileBar[1], ElementsAre("file-range 5", "file-pos 0", "file-pos 1", "file-pos 2",
                                      "file-pos 3", "file-pos 4"));
}

}  // namespace
}  // namespace velisto

#include "convert/ConversionRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "convert/RunMessages.h"
#include "convert/SourceScan.h"
#include "platform/CodePageNames.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"
#include "platform/Staging.h"
#include "platform/TempFiles.h"
#include "platform/ThreadStart.h"
#include "text/CodePages.h"
#include "text/FileNameText.h"
#include "writer/ChapterText.h"
#include "writer/OutputClaims.h"

namespace velisto {
namespace {

constexpr char kTempFolderName[] = "VELISTO";
constexpr char kNulInPathReason[] = "the path holds a NUL byte";

// The size of the file at path, when it can be opened for reading.
std::uint64_t SizeOfReadable(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat status {};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  close(fd);
  return regular ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The run's log lines as the log has always shown them: in the ANSI code
// page's characters.
std::string Shown(std::string_view utf8) { return HeldInCodePage(utf8, kCodePageAnsi); }

// The threads a book's writer may keep busy, of the bookThreads the book
// has, less those its format holds back. (Loose files hold back none: a
// pool that writes them, beside the reader's thread that inflates a UMD
// book's text, gave the large book's folder output in a third less time on
// two processors than its writer's thread alone.)
int WriterThreads(const BookWriter* writer, const ConversionSettings& settings, int bookThreads) {
  const int heldBack = writer ? writer->ThreadsHeldBack(settings) : 0;
  return heldBack > 0 ? std::max(1, bookThreads - heldBack) : bookThreads;
}

// Shows a reader's progress report on the file bar.
void ShowProgress(RunEvents& events, int code, int value) {
  if (code == ProgressRange)
    events.FileRange(value);
  else if (code == ProgressStep)
    events.FilePos(value);
}

// The summary; sources that were not there are not counted as unsupported
// but on a line of their own.
std::string Summary(int total, int failed, int missing, int partial) {
  char text[512];
  const int unsupported = failed - missing;
  if (partial > 0)
    std::snprintf(text, sizeof text, messages::kSummaryWithPartialFormat, total,
                  total - failed - partial, partial, unsupported);
  else
    std::snprintf(text, sizeof text, messages::kSummaryFormat, total, total - failed, unsupported);
  std::string summary = text;
  if (missing > 0) {
    std::snprintf(text, sizeof text, messages::kSummaryMissingFormat, missing);
    summary.insert(summary.rfind('\n') + 1, text);
  }
  return Shown(summary.c_str());
}

// The log line of a book that failed for its cause.
const char* FailedLine(FailureCause cause) {
  switch (cause) {
    case FailureCause::Input:
      return messages::kNotSupported;
    case FailureCause::Output:
      return messages::kWriteFailed;
    case FailureCause::Missing:
      return messages::kSourceMissing;
  }
  return messages::kNotSupported;
}

// The name a source is logged under: its file name, or a folder's name
// when it was given with a separator after it.
std::string ShownName(const std::string& path) {
  const std::size_t end = path.find_last_not_of('/');
  return FileNameOf(end == std::string::npos ? path : path.substr(0, end + 1));
}

// The system's reason when nothing is at path (not even a dangling link is
// taken for a book); "" when something is, or when it cannot be told.
std::string MissingReason(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return "";
  const int error = errno;
  return error == ENOENT || error == ENOTDIR ? std::strerror(error) : "";
}

}  // namespace

ConversionRun::ConversionRun(ReaderTable readers, BookWriter* writer)
    : readers_(std::move(readers)), writer_(writer) {}

RunOutcome ConversionRun::Run(const RunRequest& request, RunEvents& events, std::stop_token stop) {
  events_ = &events;
  stop_ = std::move(stop);
  sources_ = &request.Sources;
  saveFolder_ = request.SaveFolder;
  settings_ = request.Settings;
  jobs_ = std::max(1, request.Jobs);
  skipExisting_ = request.SkipExisting || settings_.ExistingBooks == kExistingSkip;
  replaceExisting_ = !skipExisting_ && settings_.ExistingBooks == kExistingReplace;
  noPartial_ = request.NoPartial;
  foldersMade_.clear();

  const int n = static_cast<int>(sources_->Size());
  events.RunStarted(n);
  RunOutcome outcome;
  if (!CreateDirectoryTree(saveFolder_)) {
    outcome.FolderFailed = true;
    outcome.FolderReason = WithSystemError("cannot create the save folder " + saveFolder_);
    events.RunEnded(outcome, Shown(messages::kCreateFolderFailed));
    return outcome;
  }

  // Archive spools left behind by a run that was killed, and output it was
  // writing into the save folder.
  RemoveStaleTempFiles(RunTempFolder());
  RemoveStaleStaging(saveFolder_);

  const Tally tally = jobs_ > 1 ? ConvertInParallel() : ConvertOneByOne();
  outcome.FailedCount = tally.Failed;
  outcome.MissingCount = tally.Missing;
  outcome.PartialCount = tally.Partial;
  if (stop_.stop_requested()) {
    events.RunEnded(outcome, Shown(messages::kInterrupted));
    return outcome;
  }
  outcome.Completed = true;
  outcome.FileCount = n;
  events.RunEnded(outcome, Summary(n, tally.Failed, tally.Missing, tally.Partial));
  return outcome;
}

int ConversionRun::ByteTextCodePage() { return velisto::ByteTextCodePage(settings_); }

// A book that could not be read because its file is not there fails for
// that, whatever its reader made of it.
ReadResult ConversionRun::ReadBook(const std::string& path, ReaderServices& services) {
  const ReaderEntry* reader = FindReader(readers_, ReaderExtension(path));
  ReadResult read = reader
                        ? reader->Read(path, services)
                        : ReadResult::Failed("not a " + ReaderNames(readers_, " or ") + " e-book");
  if (read.Made) return read;
  if (std::string missing = MissingReason(path); !missing.empty())
    read.Failure = {FailureCause::Missing, std::move(missing)};
  return read;
}

bool ConversionRun::MakeSubfolder(const std::string& folder) {
  std::lock_guard lock(foldersMutex_);
  if (foldersMade_.count(folder)) return true;
  if (!CreateDirectoryTree(folder)) return false;
  RemoveStaleStaging(folder);
  foldersMade_.insert(folder);
  return true;
}

BookReport ConversionRun::ConvertBook(const std::string& path, const std::string& subfolder,
                                      int order, int threads, ReaderServices& services,
                                      OutputClaims* claims, const BookLog& log) {
  const auto started = std::chrono::steady_clock::now();
  BookReport report;
  const auto ended = [&](BookReport::Status how) {
    report.How = how;
    report.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
  };
  // A path holding a NUL byte (a line of a list) names no file: as a C
  // string it would be the shorter path before the NUL, which is never opened.
  if (path.find('\0') != std::string::npos) {
    std::string shown = FileNameOf(path);
    std::replace(shown.begin(), shown.end(), '\0', '?');
    log.Line(messages::kProcessing + Utf8FromFileName(shown));
    log.Line(messages::kNotSupported);
    log.Problem(report.Reason = kNulInPathReason);
    report.Failure = InputFailure(kNulInPathReason);
    return ended(BookReport::Status::Failed);
  }
  const std::string folder = subfolder.empty() ? saveFolder_ : saveFolder_ + "/" + subfolder;
  const int writerThreads = WriterThreads(writer_, settings_, threads);
  const WriteContext context{settings_, folder,        stop_,      claims,
                             order,     writerThreads, noPartial_, replaceExisting_};
  if (skipExisting_ && writer_) {
    report.Output = writer_->ExistingOutput(path, context);
    if (!report.Output.empty()) {
      report.Reason = "its output exists";
      return ended(BookReport::Status::Skipped);
    }
  }

  const std::string name = Utf8FromFileName(ShownName(path));
  log.Line(messages::kProcessing + name);
  // One by one, the file bar starts over with each book; in parallel the
  // worker's services do that for the book the bar follows.
  if (jobs_ == 1) events_->FilePos(0);
  report.BytesRead = SizeOfReadable(path);

  bool stopped = false;
  std::optional<BookFailure> failure;
  BookDamage::Summary damage;
  std::unique_ptr<Book> book;
  // Memory running out fails this book, never the run, as the book's size
  // asking too much. (A helper thread that cannot be had fails nothing: the
  // book does without it.)
  try {
    ReadResult read = ReadBook(path, services);
    book = std::move(read.Made);
    if (stop_.stop_requested()) {
      stopped = true;
    } else if (!book) {
      failure = std::move(read.Failure);
    } else if (!subfolder.empty() && !MakeSubfolder(folder)) {
      failure = OutputFailure(WithSystemError("cannot create the folder " + folder));
    } else if (writer_) {
      report.Chapters = book->Kind == BookKind::Text ? book->ChapterCount()
                                                     : static_cast<int>(book->Pictures.size());
      WriteResult written = writer_->Write(path, *book, context);
      for (const std::string& warning : written.Warnings) log.Problem(warning);
      if (written.How == WriteResult::End::Stopped) stopped = true;
      if (written.How == WriteResult::End::Failed) failure = std::move(written.Failure);
      report.Output = std::move(written.Output);
      damage = std::move(written.Damage);
    }
  } catch (const std::bad_alloc&) {
    failure = InputFailure(kOutOfMemory);
  } catch (const std::exception& error) {
    failure = OutputFailure(error.what());
  }
  if (!report.Output.empty()) report.BytesWritten = BytesHeld(report.Output);

  if (failure) {
    log.Line(FailedLine(failure->Cause));
    log.Problem(failure->Reason);
    report.Reason = failure->Reason;
    report.Failure = std::move(failure);
    report.Output.clear();
    report.BytesWritten = 0;
    return ended(BookReport::Status::Failed);
  }
  if (stopped) {
    log.Line(messages::kStoppedByUser);
    report.Reason = "stopped";
    return ended(BookReport::Status::Stopped);
  }
  if (damage.Any()) {
    log.Line(messages::kPartialPrefix + name + messages::kPartialMiddle + DamageLogText(damage) +
             messages::kPartialEnd);
    log.Problem(DamageReason(damage));
    report.Reason = DamageReason(damage);
    report.MissingChapters = std::move(damage.Missing);
    report.CutChapters = std::move(damage.Cut);
    return ended(BookReport::Status::Partial);
  }
  log.Line(messages::kDonePrefix + name + messages::kDoneSuffix);
  return ended(BookReport::Status::Converted);
}

void ConversionRun::Tally::Count(const BookReport& report) {
  if (report.How == BookReport::Status::Failed) ++Failed;
  if (report.Failure && report.Failure->Cause == FailureCause::Missing) ++Missing;
  if (report.How == BookReport::Status::Partial) ++Partial;
}

void ConversionRun::Warn(const std::string& text) {
  if (currentLog_) currentLog_->Problem(text);
}

ConversionRun::Tally ConversionRun::ConvertOneByOne() {
  Tally tally;
  // The names this run's books have taken, which no later book replaces.
  OutputClaims claims;
  for (int i = 0; i < static_cast<int>(sources_->Size()); ++i) {
    if (stop_.stop_requested()) break;
    const FoundBook source = sources_->At(i);
    const std::string& path = source.Path;
    const BookLog log{[this](const std::string& line) { events_->LogLine(Shown(line)); },
                      [this, &path](const std::string& text) { events_->Problem(path, text); }};
    currentLog_ = &log;
    const BookReport report = ConvertBook(path, source.Subfolder, i, 1, *this, &claims, log);
    claims.Pass(i);
    currentLog_ = nullptr;
    events_->BookEnded(i, report);
    if (report.How == BookReport::Status::Stopped) break;
    tally.Count(report);
    events_->OverallPos(i + 1);
  }
  return tally;
}

namespace {

// What one worker of a parallel run gives its readers: the run's choices,
// and progress reports that reach the view only for the first book
// of the list not yet logged, so that the file bar follows one book.
class WorkerServices : public ReaderServices, public ReaderProgress {
 public:
  WorkerServices(ConversionRun& run, RunEvents& events, const std::atomic<int>& firstPending,
                 int threads)
      : run_(run), events_(events), firstPending_(firstPending), threads_(threads) {}
  void StartBook(int order, const BookLog& log) {
    order_ = order;
    log_ = &log;
    range_.reset();
    rangeShown_ = false;
    if (order_ == firstPending_.load()) events_.FilePos(0);
  }
  void Warn(const std::string& text) override { log_->Problem(text); }
  ReaderProgress& Progress() override { return *this; }
  int BookThreads() override { return threads_; }
  bool ConvertsPictureBooks() override { return run_.ConvertsPictureBooks(); }
  bool WritesJad() override { return run_.WritesJad(); }
  int ByteTextCodePage() override { return run_.ByteTextCodePage(); }
  int Report(int code, int value) override {
    if (code == ProgressRange) {
      range_ = value;
      rangeShown_ = false;
    }
    if (order_ != firstPending_.load()) return 0;
    // A book the bar takes up after it told its range shows that range
    // before its next step, not the steps against the last book's range.
    if (range_ && !rangeShown_) {
      events_.FileRange(*range_);
      rangeShown_ = true;
    }
    if (code != ProgressRange) ShowProgress(events_, code, value);
    return 0;
  }

 private:
  ConversionRun& run_;
  RunEvents& events_;
  const std::atomic<int>& firstPending_;
  const int threads_;
  int order_ = 0;
  const BookLog* log_ = nullptr;
  std::optional<int> range_;  // the book's range, once its reader told it
  bool rangeShown_ = false;
};

}  // namespace

ConversionRun::Tally ConversionRun::ConvertInParallel() {
  const int count = static_cast<int>(sources_->Size());

  struct BookLines {
    std::optional<BookReport> Report;  // none when the run stopped before it began
    std::vector<std::string> Lines;
    std::vector<std::string> Problems;
  };
  // Books that ended before an earlier one, until their turn in the log:
  // only those, so that a run's memory does not grow with its list.
  std::map<int, BookLines> ended;
  std::mutex logMutex;
  std::atomic<int> firstPending{0};  // the first book whose lines are not yet logged
  std::atomic<int> next{0};
  OutputClaims claims;
  Tally tally;
  const int threads = std::max(1, std::min(jobs_, count));  // the caller's own, with no book
  // Fewer books than jobs: each book may use the threads no worker takes,
  // as far as there are processors to run them.
  const int threadsPerBook =
      std::max(1, std::min(jobs_, UsableProcessors()) / std::max(1, threads));

  // Thread starts the system refused, the run's workers' or the books'
  // helpers': the run says so once, as a problem of no one book, and goes on
  // with the threads it has. Called with logMutex held.
  const ThreadRefusals refusedBefore = RefusedThreadStarts();
  bool refusalTold = false;
  const auto tellRefusal = [&] {
    const ThreadRefusals refused = RefusedThreadStarts();
    if (refusalTold || refused.Count == refusedBefore.Count) return;
    refusalTold = true;
    events_->Problem("",
                     WithSystemError("the system would not start another thread", refused.Error) +
                         "; the books go on with the threads there are");
  };

  // Logs the ended books at the head of the list, in list order, each with
  // its lines together. Called with logMutex held.
  const auto logEnded = [&] {
    for (int first = firstPending.load(); !ended.empty() && ended.begin()->first == first;
         ++first) {
      const BookLines book = std::move(ended.begin()->second);
      ended.erase(ended.begin());
      for (const std::string& line : book.Lines) events_->LogLine(line);
      for (const std::string& text : book.Problems) events_->Problem(sources_->PathAt(first), text);
      if (book.Report) events_->BookEnded(first, *book.Report);
      tellRefusal();
      // The file bar follows the next book from here on, once this one's
      // end has been shown on it.
      firstPending = first + 1;
      if (!book.Report) continue;
      const BookReport::Status how = book.Report->How;
      tally.Count(*book.Report);
      if (how != BookReport::Status::Stopped) events_->OverallPos(first + 1);
    }
  };

  const auto work = [&] {
    WorkerServices services(*this, *events_, firstPending, threadsPerBook);
    for (;;) {
      if (stop_.stop_requested()) break;
      const int i = next++;
      if (i >= count) break;
      BookLines book;
      if (!stop_.stop_requested()) {
        const BookLog log{[&book](const std::string& line) { book.Lines.push_back(Shown(line)); },
                          [&book](const std::string& text) { book.Problems.push_back(text); }};
        services.StartBook(i, log);
        // ConvertBook keeps what a book throws to the book; what is left
        // (the memory gone while its lines are kept) fails it, not the run.
        try {
          const FoundBook source = sources_->At(i);
          book.Report =
              ConvertBook(source.Path, source.Subfolder, i, threadsPerBook, services, &claims, log);
        } catch (const std::bad_alloc&) {
          book.Report = BookReport{BookReport::Status::Failed, kOutOfMemory};
          book.Report->Failure = InputFailure(kOutOfMemory);
        } catch (const std::exception& error) {
          book.Report = BookReport{BookReport::Status::Failed, error.what()};
          book.Report->Failure = OutputFailure(error.what());
        }
      }
      // Also when the book made no output or never started.
      claims.Pass(i);
      std::lock_guard lock(logMutex);
      ended.emplace(i, std::move(book));
      logEnded();
    }
  };

  std::vector<std::jthread> workers;
  // A worker the system will not start leaves its share to the others; so
  // does one there is no room to keep.
  try {
    workers.reserve(static_cast<std::size_t>(threads - 1));
  } catch (const std::bad_alloc&) {
  }
  for (int t = 1; t < threads && workers.size() < workers.capacity(); ++t) {
    std::jthread worker = StartThread<std::jthread>(work);
    if (!worker.joinable()) break;
    workers.push_back(std::move(worker));
  }
  {
    std::lock_guard lock(logMutex);
    tellRefusal();
  }
  work();
  workers.clear();  // joined
  return tally;
}

int JobsForProcessors(int asked) {
  const unsigned found = std::thread::hardware_concurrency();
  const int processors = found > 0 ? static_cast<int>(found) : 1;
  return std::min(asked > 0 ? asked : processors, processors * kJobsPerProcessor);
}

int ConversionRun::Report(int code, int value) {
  ShowProgress(*events_, code, value);
  return 0;
}

std::string RunTempFolder() {
  std::string parent = SystemTempFolder();
  CreateDirectoryTree(parent);
  return PrivateFolder(parent, kTempFolderName);
}

}  // namespace velisto

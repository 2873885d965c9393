#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "convert/OutputClaims.h"
#include "convert/BookWriter.h"
#include "convert/ReaderTable.h"
#include "convert/RunView.h"
#include "settings/ConversionSettings.h"

namespace velisto {

// How the last run ended, for callers that report it (the command line).
struct RunOutcome {
  bool FolderFailed = false;  // the save folder could not be created
  bool Completed = false;     // went through the whole list and showed the summary
  int FileCount = 0;
  int FailedCount = 0;  // files that could not be converted
  int PartialCount = 0;  // damaged files converted with their whole chapters only
};

// Where one book's log lines (ANSI) and problems (UTF-8) go: straight to the
// view, or kept until the book's turn in the log comes.
struct BookLog {
  std::function<void(const std::string&)> Line;
  std::function<void(const std::string&)> Problem;
};

// More books at a time than this per processor only cost threads and memory.
inline constexpr int kJobsPerProcessor = 4;
// The books at a time for a stored or asked number: `asked` when above 0,
// else one per processor; never more than kJobsPerProcessor per processor.
int JobsForProcessors(int asked);

// Converts the view's source list one file after the other on a worker
// thread: each file goes through the reader its extension selects, then
// through the book writer. Stop takes effect before each file, after each
// reader and (inside the writer) before each chapter.
//
// StartRun and RequestStop belong to the thread that owns the view; the run
// talks back only through RunView and the readers' progress reports.
// Shows a reader's progress report on the view's file bar.
void ShowProgress(RunView& view, int code, int value);

class ConversionRun : private ReaderServices, private ReaderProgress {
 public:
  // writer may be null: then each book is read and left unwritten.
  ConversionRun(RunView& view, ReaderTable readers, BookWriter* writer);
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;
  // Waits for the worker and the stop routine.
  ~ConversionRun() override;

  // Starts the worker with the save folder (UTF-8) and the user's settings;
  // false while a run or a stop is still in progress.
  bool StartRun(const std::string& saveFolder, const ConversionSettings& settings);
  // How many books the run converts at the same time (1 unless set). Each
  // has its own reader and writer; the log still shows the books in list
  // order, each with its lines together.
  void SetJobs(int jobs) { jobs_ = jobs < 1 ? 1 : jobs; }
  // Skips, before reading it, a book whose output exists under the first
  // name it would take: no log lines, and a report that says so.
  void SetSkipExisting(bool skip) { skipExisting_ = skip; }
  // Fails a damaged book rather than writing the chapters it still holds.
  void SetNoPartial(bool noPartial) { noPartial_ = noPartial; }
  // The Stop button: hides Stop, shows Run disabled and, while a run is
  // active, starts the stop routine on a thread of its own.
  void RequestStop();

  // The run itself and the stop routine, on their own threads.
  void RunWorker();
  void StopWorker();
  // Clears the worker's or the stop routine's alive flag and wakes WaitWhileBusy.
  void SetEnded(std::atomic<bool>& alive);

  // The private temporary folder (created when asked), where archives too
  // large to build in memory spool.
  std::string TempFolder();
  bool ConvertsPictureBooks() override { return settings_.PictureBooks != 0; }
  bool WritesJad() override { return settings_.WriteJad != 0; }

  bool IsRunning() const { return running_.load(); }
  bool IsStopRequested() const { return stopRequested_.load(); }
  bool HasWorker() const { return workerSet_.load(); }
  // True while a run or a stop is in progress, or an abandoned worker lingers.
  bool IsBusy() const;
  // Waits until the run is no longer busy or `limit` has passed, whichever
  // comes first; returns IsBusy().
  bool WaitWhileBusy(std::chrono::milliseconds limit);
  // Waits until the worker and any stop routine have ended. Call it from the
  // thread that calls StartRun and RequestStop.
  void WaitUntilIdle();
  RunOutcome Outcome() const;

  // How long the stop routine waits for the worker before it gives up and
  // resets the view (the worker then still blocks new runs until it ends).
  static constexpr int kStopChecks = 40;
  static constexpr int kStopCheckMillis = 100;

 private:
  ReaderProgress& Progress() override { return *this; }
  int Report(int code, int value) override;
  void Warn(const std::string& text) override;

  // The book at path (the order-th of the list) through its reader and the
  // writer, which may keep `threads` threads busy; its output goes below the
  // save folder into subfolder, and its log lines and problems go to log.
  BookReport ConvertBook(const std::string& path, const std::string& subfolder, int order,
                         int threads, ReaderServices& services, OutputClaims* claims,
                         const BookLog& log);
  // The save folder's subfolder, made (with the staging of runs that were
  // killed there removed) the first time a book goes there; false when it
  // cannot be made, and errno tells why.
  bool MakeSubfolder(const std::string& folder);
  // The reader the file's extension selects.
  ReadResult ReadBook(const std::string& path, ReaderServices& services);
  // The list one book after the other, or `jobs_` at a time; both count
  // what ended as failed or partial in `tally`.
  struct Tally {
    int Failed = 0;
    int Partial = 0;
    void Count(BookReport::Status how);
  };
  Tally ConvertOneByOne();
  Tally ConvertInParallel();
  void EndRun();

  RunView& view_;
  ReaderTable readers_;
  BookWriter* writer_;

  // Run state shared by the owner thread, the worker and the stop thread.
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> workerSet_{false};     // the run's worker handle is held
  std::atomic<bool> workerAlive_{false};   // the worker thread has not yet returned
  std::atomic<bool> stopperAlive_{false};  // the stop routine has not yet returned
  std::thread worker_;
  std::thread stopper_;
  // Told when the worker or the stop routine returns.
  std::mutex endedMutex_;
  std::condition_variable ended_;

  // Worker-only inputs, set before the worker starts.
  std::string saveFolder_;
  ConversionSettings settings_;
  int jobs_ = 1;
  bool skipExisting_ = false;
  bool noPartial_ = false;
  std::mutex foldersMutex_;
  std::set<std::string> foldersMade_;  // sub-folders of the save folder made this run
  const BookLog* currentLog_ = nullptr;  // the book being converted one by one

  mutable std::mutex outcomeMutex_;
  RunOutcome outcome_;
};

}  // namespace velisto

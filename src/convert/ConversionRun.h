#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <stop_token>
#include <string>

#include "convert/RunEvents.h"
#include "reader/ReaderTable.h"
#include "settings/ConversionSettings.h"
#include "writer/BookWriter.h"
#include "writer/OutputClaims.h"

namespace velisto {

// Where one book's log lines and problems (UTF-8) go: straight to the
// events, or kept until the book's turn in the log comes. Lines are handed
// over in the ANSI code page, which is what the log has always shown of a
// name; they reach the events in UTF-8.
struct BookLog {
  std::function<void(const std::string&)> Line;
  std::function<void(const std::string&)> Problem;
};

// More books at a time than this per processor only cost threads and memory.
inline constexpr int kJobsPerProcessor = 4;
// The books at a time for a stored or asked number: `asked` when above 0,
// else one per processor; never more than kJobsPerProcessor per processor.
int JobsForProcessors(int asked);

// The private temporary folder of runs (created when asked), where archives
// too large to build in memory spool.
std::string RunTempFolder();

// Converts a list of files: each goes through the reader its extension
// selects, then through the run's BookWriter. The run is a plain call on the
// caller's thread (with workers of its own when it converts several books
// at a time); it reports through RunEvents only. Stop takes effect before
// each file, after each reader and (inside the writer) before each chapter.
class ConversionRun : private ReaderServices, private ReaderProgress {
 public:
  // writer may be null: then each book is read and left unwritten.
  ConversionRun(ReaderTable readers, BookWriter* writer);
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // Converts the request's sources and returns when every book has ended,
  // after RunEnded. One run at a time per object.
  RunOutcome Run(const RunRequest& request, RunEvents& events, std::stop_token stop);

  bool ConvertsPictureBooks() override { return settings_.PictureBooks != 0; }
  bool WritesJad() override { return settings_.WriteJad != 0; }
  int ByteTextCodePage() override;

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
    int Missing = 0;  // of Failed, the sources that were not there
    int Partial = 0;
    void Count(const BookReport& report);
  };
  Tally ConvertOneByOne();
  Tally ConvertInParallel();

  ReaderTable readers_;
  BookWriter* writer_;

  // The run's inputs, set before it begins.
  RunEvents* events_ = nullptr;
  std::stop_token stop_;
  // The request's list, which outlives the run (a copy would hold every
  // path twice).
  const BookList* sources_ = nullptr;
  std::string saveFolder_;
  ConversionSettings settings_;
  int jobs_ = 1;
  bool skipExisting_ = false;
  bool noPartial_ = false;
  bool replaceExisting_ = false;
  std::mutex foldersMutex_;
  std::set<std::string> foldersMade_;    // sub-folders of the save folder made this run
  const BookLog* currentLog_ = nullptr;  // the book being converted one by one
};

}  // namespace velisto

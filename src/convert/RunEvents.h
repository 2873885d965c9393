#pragma once

#include <string>
#include <vector>

#include "convert/BookReport.h"
#include "convert/SourceScan.h"
#include "settings/ConversionSettings.h"

namespace velisto {

// What one run converts, and how.
struct RunRequest {
  BookList Sources{};        // in list order
  std::string SaveFolder{};  // UTF-8
  ConversionSettings Settings{};
  // How many books are converted at the same time. Each has its own reader
  // and writer; the log still shows the books in list order, each with its
  // lines together.
  int Jobs = 1;
  // Skips, before reading it, a book whose output exists under the first
  // name it would take: no log lines, and a report that says so.
  bool SkipExisting = false;
  // Fails a damaged book rather than writing the chapters it still holds.
  bool NoPartial = false;
};

// How a run ended.
struct RunOutcome {
  bool FolderFailed = false;   // the save folder could not be created
  std::string FolderReason{};  // then why, UTF-8: every book fails for it
  bool Completed = false;      // went through the whole list unstopped
  int FileCount = 0;
  int FailedCount = 0;   // files that could not be converted
  int MissingCount = 0;  // of those, the files that were not there
  int PartialCount = 0;  // damaged files converted with their whole chapters only
};

// What a run tells the face that shows it: texts in UTF-8, and counts. The
// run calls these from the thread that called it and from its workers; the
// log lines, problems and book ends come in list order, one at a time, but
// a progress report of the book the file bar follows may come beside them.
// A face that shows them elsewhere (a window's thread) hands them on and
// returns: the run waits for no face.
class RunEvents {
 public:
  virtual ~RunEvents() = default;

  // The run has begun with `books` sources; an earlier log is done with.
  virtual void RunStarted(int books) = 0;
  virtual void LogLine(const std::string& text) = 0;
  // What went wrong with one source file, for the user: why it failed, or a
  // trouble beside it that did not fail it. path (the source as listed) and
  // text come beside the file's log lines. An empty path is a trouble of the
  // run as a whole (threads it could not start).
  virtual void Problem(const std::string& path, const std::string& text) = 0;
  // The book the file bar follows: its chapters, and the chapter it is at
  // (0-based). Each book starts the bar over at 0.
  virtual void FileRange(int chapters) = 0;
  virtual void FilePos(int chapter) = 0;
  // This many books of the list have ended.
  virtual void OverallPos(int books) = 0;
  // The i-th source's book has ended, after its log lines and problems. A
  // book the run never started (it was stopped first) has no report.
  virtual void BookEnded(int, const BookReport&) {}
  // The last call of a run: how it ended, and the words that say so (the
  // summary, that the user stopped it, or that the save folder could not be
  // made).
  virtual void RunEnded(const RunOutcome& outcome, const std::string& words) = 0;
};

}  // namespace velisto

#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "convert/RunEvents.h"
#include "convert/SourceScan.h"

namespace velisto {

// The run's events on a console, on the thread that runs it: log lines and
// the run's closing words go to `out`, one per line (without `out`, the log
// is left out and the closing words go to `err`); each problem goes to `err` as one line
// "velisto-convert: PATH: TEXT" ("velisto-convert: TEXT" for the run's own);
// two progress bars (this file, the whole run) are drawn on `err` when it is
// a terminal and bars are wanted. Control characters of file names never
// reach a terminal: there they show as "?".
// With a report file, every source gets a line there (JsonLinesReport).
class ConsoleRunView : public RunEvents {
 public:
  // sources: the list the run is given, for the report's lines; it must
  // outlive the view, and may be null without a report.
  ConsoleRunView(const BookList* sources, std::FILE* out, std::FILE* err, bool bars = true,
                 std::FILE* report = nullptr);

  void RunStarted(int books) override;
  void LogLine(const std::string& text) override;
  void Problem(const std::string& path, const std::string& text) override;
  void FileRange(int chapters) override;
  void FilePos(int chapter) override;
  void OverallPos(int books) override;
  // Fills the file bar, and writes the book's report line.
  void BookEnded(int i, const BookReport& report) override;
  void RunEnded(const RunOutcome& outcome, const std::string& words) override;

  // After the run: reports the sources it did not reach as `rest` (their
  // status and reason) and erases the bars. False when the report could not
  // be written whole; ReportError then tells why.
  bool Finish(const BookReport& rest);
  // The errno of the report's first failed write or flush, taken when it
  // failed; 0 while none has.
  int ReportError() const { return reportError_; }

 private:
  // Report lines up to (not including) source i for the sources the run
  // never started, as `rest`.
  void ReportUnstartedUpTo(int i, const BookReport& rest);
  // A report line written, and the report flushed; the first failure's
  // errno is kept in reportError_.
  void WriteReport(const std::string& line);
  void FlushReport();
  // One log line, or the closing words, which may have several lines.
  void PrintLine(const std::string& utf8, bool message = false);
  void DrawBars();
  void EraseBars();

  std::mutex mutex_;
  const BookList* sources_;
  std::FILE* out_;
  bool outIsTerminal_;
  std::FILE* err_;
  std::FILE* progress_;  // err, or null when that is not a terminal
  bool barsShown_ = false;
  std::size_t barsDrawn_ = 0;  // the columns the bars' line takes; 0: none shown
  std::chrono::steady_clock::time_point drawnAt_;
  static constexpr int kRedrawMillis = 50;
  int fileRange_ = 0, filePos_ = 0, overallRange_ = 0, overallPos_ = 0;
  std::FILE* report_;
  int reported_ = 0;  // the sources up to here have their report line
  int reportError_ = 0;
};

}  // namespace velisto

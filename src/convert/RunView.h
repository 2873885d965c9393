#pragma once

#include <string>

#include "convert/BookReport.h"

namespace velisto {

enum class RunButton { Run, Stop };

// What the batch run needs from the window (or the console). The run calls
// these from its worker and stop threads; each call returns only after the
// view has handled it, so reports arrive in order. Texts are ANSI.
class RunView {
 public:
  virtual ~RunView() = default;

  virtual int SourceCount() = 0;
  // The i-th source path (0-based), UTF-8.
  virtual std::string SourcePath(int i) = 0;
  // The folder below the save folder that the i-th source's output goes
  // into: UTF-8, relative, "" for the save folder itself.
  virtual std::string SourceSubfolder(int) { return ""; }
  virtual void ClearLog() = 0;
  virtual void AddLogLine(const std::string& text) = 0;
  // Progress bars have 16-bit ranges: see ProgressRange16.
  virtual void SetOverallRange(int n) = 0;
  virtual void SetOverallPos(int p) = 0;
  virtual void SetFileRange(int n) = 0;
  virtual void SetFilePos(int p) = 0;
  // A message box with one OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void SetButtonState(RunButton button, bool enabled, bool visible) = 0;
  // What went wrong with one source file, for the user: why it failed, or a
  // trouble beside it that did not fail it. path and text are UTF-8; the
  // view shows them as they are told, beside the file's log lines. An empty
  // path is a trouble of the run as a whole (threads it could not start).
  virtual void ReportProblem(const std::string& path, const std::string& text) = 0;
  // The i-th source's book has ended, after its log lines and problems; books
  // end in list order. A book the run never started (it was stopped first)
  // has no report.
  virtual void BookEnded(int, const BookReport&) {}
};

// A progress bar range as a 16-bit bar holds it.
inline int ProgressRange16(int n) { return n & 0xFFFF; }

}  // namespace velisto

#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "convert/RunView.h"

namespace velisto {

// The run's view on a console: log lines and message texts go to `out` in
// UTF-8, one per line; each problem goes to `err` as one line
// "velisto-convert: PATH: TEXT"; two progress bars (this file, the whole
// run) are drawn on `err` when it is a terminal. Control characters of file
// names never reach a terminal: there they show as "?".
class ConsoleRunView : public RunView {
 public:
  ConsoleRunView(std::vector<std::string> sources, std::FILE* out, std::FILE* err);

  int SourceCount() override;
  std::string SourcePath(int i) override;
  void ClearLog() override {}
  void AddLogLine(const std::string& text) override;
  void SetOverallRange(int n) override;
  void SetOverallPos(int p) override;
  void SetFileRange(int n) override;
  void SetFilePos(int p) override;
  void ShowMessage(const std::string& text) override;
  void SetButtonState(RunButton, bool, bool) override {}
  void ReportProblem(const std::string& path, const std::string& text) override;

 private:
  // One log line, or a message of several lines.
  void PrintLine(const std::string& ansi, bool message = false);
  void DrawBars();
  void EraseBars();

  std::mutex mutex_;
  std::vector<std::string> sources_;
  std::FILE* out_;
  bool outIsTerminal_;
  std::FILE* err_;
  std::FILE* progress_;  // err, or null when that is not a terminal
  bool barsShown_ = false;
  std::chrono::steady_clock::time_point drawnAt_;
  static constexpr int kRedrawMillis = 50;
  int fileRange_ = 0, filePos_ = 0, overallRange_ = 0, overallPos_ = 0;
};

}  // namespace velisto

#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "convert/RunView.h"

namespace velisto {

// The run's view on a console: log lines and message texts go to `out` in
// UTF-8, one per line; two progress bars (this file, the whole run) are drawn
// on `progress` when it is a terminal.
class ConsoleRunView : public RunView {
 public:
  ConsoleRunView(std::vector<std::string> sources, std::FILE* out, std::FILE* progress);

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

 private:
  void PrintLine(const std::string& ansi);
  void DrawBars();
  void EraseBars();

  std::mutex mutex_;
  std::vector<std::string> sources_;
  std::FILE* out_;
  std::FILE* progress_;  // null when not a terminal
  bool barsShown_ = false;
  std::chrono::steady_clock::time_point drawnAt_;
  static constexpr int kRedrawMillis = 50;
  int fileRange_ = 0, filePos_ = 0, overallRange_ = 0, overallPos_ = 0;
};

}  // namespace velisto

#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "convert/RunView.h"

namespace velisto::test {

// A RunView that records every call as a line of text, in order. Log lines
// and messages are kept in UTF-8 (converted from the run's ANSI).
class FakeRunView : public RunView {
 public:
  explicit FakeRunView(std::vector<std::string> sources = {}) : sources_(std::move(sources)) {}

  int SourceCount() override;
  std::string SourcePath(int i) override;
  void ClearLog() override;
  void AddLogLine(const std::string& text) override;
  void SetOverallRange(int n) override { Record("overall-range " + std::to_string(n)); }
  void SetOverallPos(int p) override { Record("overall-pos " + std::to_string(p)); }
  void SetFileRange(int n) override { Record("file-range " + std::to_string(n)); }
  void SetFilePos(int p) override { Record("file-pos " + std::to_string(p)); }
  void ShowMessage(const std::string& text) override;
  void SetButtonState(RunButton button, bool enabled, bool visible) override;
  void ReportProblem(const std::string& path, const std::string& text) override {
    Record("problem " + path + ": " + text);
  }

  std::vector<std::string> Events() const;
  std::vector<std::string> Log() const;       // UTF-8
  std::vector<std::string> Messages() const;  // UTF-8
  // The last state each button was set to: "enabled visible", "disabled hidden", ...
  std::string ButtonState(RunButton button) const;

 private:
  void Record(const std::string& event);

  mutable std::mutex mutex_;
  std::vector<std::string> sources_;
  std::vector<std::string> events_;
  std::vector<std::string> log_;
  std::vector<std::string> messages_;
  std::string runState_, stopState_;
};

}  // namespace velisto::test

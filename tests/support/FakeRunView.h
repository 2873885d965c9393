#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "convert/RunEvents.h"

namespace velisto::test {

enum class RunButton { Run, Stop };

// RunEvents that record every event as a line of text, in order, the way a
// window shows them: the run's start shows 停止 enabled, its end the words
// in a message box and then 运行 enabled again. It also holds the list of
// sources the test runs.
class FakeRunView : public RunEvents {
 public:
  explicit FakeRunView(std::vector<std::string> sources = {}) : sources_(std::move(sources)) {}

  // The request that converts the sources into saveFolder.
  RunRequest Request(const std::string& saveFolder,
                     const ConversionSettings& settings = ConversionSettings(), int jobs = 1) const;

  void RunStarted(int books) override;
  void LogLine(const std::string& text) override;
  void Problem(const std::string& path, const std::string& text) override {
    Record("problem " + path + ": " + text);
  }
  void FileRange(int n) override { Record("file-range " + std::to_string(n)); }
  void FilePos(int p) override { Record("file-pos " + std::to_string(p)); }
  void OverallPos(int p) override { Record("overall-pos " + std::to_string(p)); }
  // Kept beside the events, which it leaves as they are.
  void BookEnded(int i, const BookReport& report) override;
  void RunEnded(const RunOutcome& outcome, const std::string& words) override;

  std::vector<std::string> Events() const;
  std::vector<std::string> Log() const;
  std::vector<std::string> Messages() const;
  // The books' reports in the order they came, with their places in the list.
  std::vector<std::pair<int, BookReport>> Reports() const;
  // The last state each button was set to: "enabled visible", "disabled hidden", ...
  std::string ButtonState(RunButton button) const;

 private:
  void Record(const std::string& event);
  // Called with mutex_ held.
  void SetButton(RunButton button, bool enabled, bool visible);

  mutable std::mutex mutex_;
  std::vector<std::string> sources_;
  std::vector<std::string> events_;
  std::vector<std::string> log_;
  std::vector<std::string> messages_;
  std::vector<std::pair<int, BookReport>> reports_;
  std::string runState_, stopState_;
};

}  // namespace velisto::test

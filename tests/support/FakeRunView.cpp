/*
 * Turns the calls of a run into lines of text in events_, and keeps the log lines, message words,
 * button states and book reports apart for direct reading. The overrides and readers take mutex_,
 * and the readers return copies, so a test can look while other threads still report. The mutex is
 * not recursive: code that holds it appends to events_ itself or calls SetButton, because Record
 * would lock again.
 */
#include "support/FakeRunView.h"

namespace velisto::test {

RunRequest FakeRunView::Request(const std::string& saveFolder, const ConversionSettings& settings,
                                int jobs) const {
  RunRequest request{{}, saveFolder, settings, jobs};
  std::lock_guard lock(mutex_);
  for (const std::string& path : sources_) request.Sources.Add(path, "");
  return request;
}

void FakeRunView::RunStarted(int books) {
  std::lock_guard lock(mutex_);
  // The events of a start are "stop enabled visible", "overall-range 3" for three books,
  // "overall-pos 0" and "clear-log", in this order.
  SetButton(RunButton::Stop, true, true);
  events_.push_back("overall-range " + std::to_string(books));
  events_.push_back("overall-pos 0");
  // Log() thus holds the latest run alone, while events, messages and reports add up over runs.
  log_.clear();
  events_.push_back("clear-log");
}

void FakeRunView::LogLine(const std::string& text) {
  std::lock_guard lock(mutex_);
  log_.push_back(text);
  events_.push_back("log " + log_.back());
}

void FakeRunView::BookEnded(int i, const BookReport& report) {
  std::lock_guard lock(mutex_);
  reports_.emplace_back(i, report);
}

std::vector<std::pair<int, BookReport>> FakeRunView::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

void FakeRunView::RunEnded(const RunOutcome&, const std::string& words) {
  std::lock_guard lock(mutex_);
  messages_.push_back(words);
  events_.push_back("message " + messages_.back());
  SetButton(RunButton::Stop, false, false);
  SetButton(RunButton::Run, true, true);
}

void FakeRunView::SetButton(RunButton button, bool enabled, bool visible) {
  const std::string state =
      std::string(enabled ? "enabled" : "disabled") + (visible ? " visible" : " hidden");
  (button == RunButton::Run ? runState_ : stopState_) = state;
  events_.push_back((button == RunButton::Run ? "run " : "stop ") + state);
}

void FakeRunView::Record(const std::string& event) {
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

std::vector<std::string> FakeRunView::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> FakeRunView::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> FakeRunView::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::string FakeRunView::ButtonState(RunButton button) const {
  std::lock_guard lock(mutex_);
  // Empty until the button is first set.
  return button == RunButton::Run ? runState_ : stopState_;
}

}  // namespace velisto::test

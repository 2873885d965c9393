/*
 * Records what a conversion run tells its view, so that a test can compare it later. One mutex
 * guards all the state, which lets a run report from one thread while a test reads from another;
 * the readers return copies for the same reason.
 */
#include "support/FakeRunView.h"

#include "text/CodePages.h"

namespace velisto::test {

int FakeRunView::SourceCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(sources_.size());
}

std::string FakeRunView::SourcePath(int i) {
  std::lock_guard lock(mutex_);
  // An index out of range throws; a negative one becomes huge in the cast and throws too.
  return sources_.at(static_cast<size_t>(i));
}

void FakeRunView::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
  // The event list is kept, so lines cleared from the log can still be found there.
  events_.push_back("clear-log");
}

void FakeRunView::AddLogLine(const std::string& text) {
  std::lock_guard lock(mutex_);
  log_.push_back(Utf8FromAnsi(text));
  events_.push_back("log " + log_.back());
}

void FakeRunView::ShowMessage(const std::string& text) {
  std::lock_guard lock(mutex_);
  messages_.push_back(Utf8FromAnsi(text));
  events_.push_back("message " + messages_.back());
}

void FakeRunView::SetButtonState(RunButton button, bool enabled, bool visible) {
  std::lock_guard lock(mutex_);
  // Run enabled but not visible gives "enabled hidden" and the event "run enabled hidden".
  const std::string state =
      std::string(enabled ? "enabled" : "disabled") + (visible ? " visible" : " hidden");
  (button == RunButton::Run ? runState_ : stopState_) = state;
  events_.push_back((button == RunButton::Run ? "run " : "stop ") + state);
}

// Takes the mutex itself, so a method already holding it must append to events_ directly.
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
  return button == RunButton::Run ? runState_ : stopState_;
}

}  // namespace velisto::test

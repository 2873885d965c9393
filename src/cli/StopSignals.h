#pragma once

#include <csignal>
#include <functional>
#include <stop_token>
#include <thread>

namespace velisto {

// Ctrl-C and SIGTERM on the command line. A signal handler may do next to
// nothing safely, so the signals are blocked and a thread of their own waits
// for them: the first one asks the run to stop, as 停止 does in the window;
// a second calls atSecond, which ends the program at once.
class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM on this thread, and so on every thread it
  // starts from now on: make it before the run's threads. When the system
  // will not start the waiting thread, the signals keep their default
  // action (the first ends the program).
  StopSignals(std::stop_source run, std::function<void()> atSecond);
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Stops waiting; signals from now on stay blocked, and pending, until the
  // program ends.
  ~StopSignals() = default;

 private:
  std::jthread waiter_;
};

}  // namespace velisto

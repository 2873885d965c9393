#include "cli/StopSignals.h"

#include <pthread.h>

#include "platform/ThreadStart.h"

namespace velisto {

StopSignals::StopSignals(std::stop_source run, std::function<void()> atSecond) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &signals, &before);
  waiter_ = StartThread<std::jthread>(
      [run, atSecond = std::move(atSecond), signals](std::stop_token done) mutable {
        // The end of the wait is told by a signal to this thread, which the
        // wait takes like any other.
        const pthread_t self = pthread_self();
        const std::stop_callback wake(done, [self] { pthread_kill(self, SIGTERM); });
        for (int seen = 0;;) {
          int signal = 0;
          if (sigwait(&signals, &signal) != 0 || done.stop_requested()) return;
          if (++seen == 1)
            run.request_stop();
          else
            atSecond();
        }
      });
  if (!waiter_.joinable()) pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace velisto

#pragma once

#include <cerrno>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace velisto {

// Where the core starts the threads it could do without: a book's helpers
// and a parallel run's workers. A thread the system will not start (no room
// for its stack under a memory limit, the process's or the user's thread
// limit: EAGAIN) is no failure of the work it was for; the caller does that
// work on a thread it has.

// StartThread's parts: whether a test refuses this start (which is then
// counted), and the count of a start the system refused.
bool ThreadStartRefusedForTesting();
void CountRefusedThreadStart(int error);

// The thread starts refused in this process so far, and the errno of the
// last one.
struct ThreadRefusals {
  std::uint64_t Count = 0;
  int Error = 0;
};
ThreadRefusals RefusedThreadStarts();

// For tests: the next `count` starts are refused as the system refuses them
// (EAGAIN); kRefuseEveryStart refuses every one until this is called again.
inline constexpr int kRefuseEveryStart = -1;
void RefuseThreadStarts(int count);

// The processors this process may run on (its affinity mask, which
// taskset and cgroups' cpusets narrow), at least 1; the processors online
// when the mask cannot be read.
int UsableProcessors();

// A new thread (a std::thread or a std::jthread) running work; one that is
// not joinable when the system would not start it (counted in
// RefusedThreadStarts).
template <class Thread = std::thread, class Work>
Thread StartThread(Work&& work) {
  if (ThreadStartRefusedForTesting()) return {};
  try {
    return Thread(std::forward<Work>(work));
  } catch (const std::system_error& error) {
    CountRefusedThreadStart(error.code().value());
  } catch (const std::bad_alloc&) {
    CountRefusedThreadStart(ENOMEM);
  }
  return {};
}

}  // namespace velisto

/*
 * Keeps process-wide tallies of thread starts that were refused, by the system or on a test's
 * order, and works out how many processors are usable. Its state is atomic, so any thread may call
 * in without a lock.
 */
#include "platform/ThreadStart.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace velisto {
namespace {

std::atomic<int> gToRefuse{0};  // kRefuseEveryStart: all of them
std::atomic<std::uint64_t> gRefused{0};
std::atomic<int> gLastError{0};

}  // namespace

bool ThreadStartRefusedForTesting() {
  int left = gToRefuse.load(std::memory_order_relaxed);
  while (left != 0) {
    // A failed exchange reloads left, so with one refusal remaining two racing threads cannot both
    // take it.
    if (left == kRefuseEveryStart ||
        gToRefuse.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      CountRefusedThreadStart(EAGAIN);
      return true;
    }
  }
  return false;
}

void CountRefusedThreadStart(int error) {
  gLastError.store(error, std::memory_order_relaxed);
  // Released after the error is stored, so a reader that sees this count also sees its error or a
  // later one.
  gRefused.fetch_add(1, std::memory_order_release);
}

ThreadRefusals RefusedThreadStarts() {
  const std::uint64_t count = gRefused.load(std::memory_order_acquire);
  return {count, gLastError.load(std::memory_order_relaxed)};
}

void RefuseThreadStarts(int count) { gToRefuse.store(count, std::memory_order_relaxed); }

int UsableProcessors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0)
    return CPU_COUNT(&mask);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace velisto

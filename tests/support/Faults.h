#pragma once

#include <zip.h>

#include "platform/ThreadStart.h"
#include "platform/ZipCallbacks.h"

namespace velisto::test {

// What a ZipCallbackFault throws.
enum class Thrown { OutOfMemory, Other };
// The text of the other exception.
inline constexpr char kOtherFault[] = "a fault the test made";

// While it lives, the nth time (from 1) one of the archive code's libzip
// callbacks is given the command, that callback throws: std::bad_alloc, as
// when the memory runs out there, or a std::runtime_error. One at a time.
class ZipCallbackFault {
 public:
  ZipCallbackFault(ZipCallback callback, zip_source_cmd_t command, int nth = 1,
                   Thrown thrown = Thrown::OutOfMemory);
  ZipCallbackFault(const ZipCallbackFault&) = delete;
  ZipCallbackFault& operator=(const ZipCallbackFault&) = delete;
  ~ZipCallbackFault();
  // How many times it threw: at most once.
  int TimesThrown() const;
};

// While it lives, the next `count` threads the core starts are refused as
// the system refuses them (kRefuseEveryStart: all of them).
class ThreadRefusal {
 public:
  explicit ThreadRefusal(int count = kRefuseEveryStart) { RefuseThreadStarts(count); }
  ThreadRefusal(const ThreadRefusal&) = delete;
  ThreadRefusal& operator=(const ThreadRefusal&) = delete;
  ~ThreadRefusal() { RefuseThreadStarts(0); }
};

}  // namespace velisto::test

#pragma once

#include <zip.h>

#include <atomic>
#include <exception>
#include <new>

namespace velisto {

// What the last libzip callback on this thread caught, for the archive's
// code to tell once libzip has failed: libzip keeps only an error code.
struct ZipCallbackTrouble {
  bool OutOfMemory = false;
  std::exception_ptr Thrown;  // anything else, for its text
};

inline ZipCallbackTrouble& ZipCallbackTroubleHere() noexcept {
  thread_local ZipCallbackTrouble trouble;
  return trouble;
}

// The callbacks here: the new archive's file (ZipFileTarget) and the
// entries' bytes in the spool.
enum class ZipCallback { Target, SpoolPiece };

// For tests: called inside each callback's guard before it does a command,
// so that it may throw as the callback might. Null in the programs.
using ZipCallbackFault = void (*)(ZipCallback callback, zip_source_cmd_t command);
inline std::atomic<ZipCallbackFault> gZipCallbackFaultForTesting{nullptr};

// Runs the body of a libzip source callback so that no C++ exception ever
// crosses libzip, which is C and cannot pass one on: memory running out
// fails the command with ZIP_ER_MEMORY, anything else with ZIP_ER_INTERNAL,
// and either is kept in ZipCallbackTroubleHere.
template <class Body>
zip_int64_t GuardZipCallback(ZipCallback callback, zip_source_cmd_t command, zip_error_t* error,
                             Body&& body) noexcept {
  try {
    if (const ZipCallbackFault fault = gZipCallbackFaultForTesting.load(std::memory_order_relaxed))
      fault(callback, command);
    return body();
  } catch (const std::bad_alloc&) {
    ZipCallbackTroubleHere().OutOfMemory = true;
    zip_error_set(error, ZIP_ER_MEMORY, 0);
  } catch (...) {
    ZipCallbackTroubleHere().Thrown = std::current_exception();
    zip_error_set(error, ZIP_ER_INTERNAL, 0);
  }
  return -1;
}

}  // namespace velisto

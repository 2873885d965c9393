/*
 * Makes a chosen libzip callback throw, through a hook that the constructor installs and the
 * destructor clears. The hook is a plain function without an object, so its settings are file-wide
 * atomics, which a second fault would overwrite.
 */
#include "support/Faults.h"

#include <atomic>
#include <new>
#include <stdexcept>

namespace velisto::test {
namespace {

std::atomic<ZipCallback> gCallback{ZipCallback::Target};
std::atomic<zip_source_cmd_t> gCommand{ZIP_SOURCE_OPEN};
std::atomic<int> gLeft{0};  // commands to let pass before the one that throws
std::atomic<int> gThrown{0};
std::atomic<Thrown> gWhat{Thrown::OutOfMemory};

void Fault(ZipCallback callback, zip_source_cmd_t command) {
  if (callback != gCallback.load() || command != gCommand.load()) return;
  // fetch_sub gives the old value: with nth 3 the matching calls see 2, 1 and 0, and the third
  // throws.
  if (gLeft.fetch_sub(1) != 0) return;
  ++gThrown;
  if (gWhat.load() == Thrown::OutOfMemory) throw std::bad_alloc();
  throw std::runtime_error(kOtherFault);
}

}  // namespace

ZipCallbackFault::ZipCallbackFault(ZipCallback callback, zip_source_cmd_t command, int nth,
                                   Thrown thrown) {
  gCallback = callback;
  gCommand = command;
  gLeft = nth - 1;
  gThrown = 0;
  gWhat = thrown;
  // Installed last, when the settings are complete.
  gZipCallbackFaultForTesting = Fault;
}

ZipCallbackFault::~ZipCallbackFault() { gZipCallbackFaultForTesting = nullptr; }

int ZipCallbackFault::TimesThrown() const { return gThrown.load(); }

}  // namespace velisto::test

#include "platform/ProcessMemory.h"

#include <malloc.h>

namespace velisto {

namespace {

// Blocks up to this size come from the heap, where a freed one serves the
// next book: a medium book's text, a chapter, the UMD pipe's window.
constexpr int kOwnMappingFrom = 4 << 20;
// Only this much free memory at the top of the heap goes back.
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace velisto

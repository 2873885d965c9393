#include "platform/ProcessMemory.h"

#include <malloc.h>

namespace velisto {

namespace {

// Only a free block this large at the top of the heap goes back.
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

void KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, kTrimThreshold); }

}  // namespace velisto

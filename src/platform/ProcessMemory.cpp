#include "platform/ProcessMemory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace velisto {

namespace {

// Blocks up to this size come from the heap, where a freed one serves the
// next book: a medium book's text, a chapter, the UMD pipe's window.
constexpr int kOwnMappingFrom = 4 << 20;
// Only this much free memory at the top of the heap goes back.
constexpr int kTrimThreshold = 64 << 20;
// What each of malloc's arenas beside the first takes of the address space
// at a time, used or not (glibc's HEAP_MAX_SIZE on 64-bit systems).
constexpr std::uint64_t kArenaReserve = std::uint64_t{64} << 20;
// The share of an address-space limit the arenas may hold reserved.
constexpr std::uint64_t kArenaShare = 4;

}  // namespace

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  // Under a limit on the address space (ulimit -v), malloc's arena for each
  // thread would take it all long before the memory is used: 1 GiB holds
  // sixteen arenas' reserves, and a run of 30 books at a time has more
  // threads than that. The threads share a quarter of the limit's worth.
  rlimit limit = {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const std::uint64_t arenas =
      std::clamp<std::uint64_t>(limit.rlim_cur / kArenaShare / kArenaReserve, 1, 64);
  mallopt(M_ARENA_MAX, static_cast<int>(arenas));
}

}  // namespace velisto

#pragma once

#include <cstddef>
#include <cstdint>

#include "text/EightUnits.h"

namespace velisto {

// The number of UTF-16 units at bytes (any alignment, `units` at most) before
// the first 0 unit. Eight units and more are looked at together.
inline std::size_t UnitsBeforeZero(const std::uint8_t* bytes, std::size_t units) {
  std::size_t k = 0;
  // Thirty-two at a time while none is 0, then eight.
  for (; k + 32 <= units; k += 32) {
    const EightUnits zero = AllLanes(0);
    if (AnyLane(EqualLanes(LoadEightUnits(bytes + 2 * k), zero) |
                EqualLanes(LoadEightUnits(bytes + 2 * k + 16), zero) |
                EqualLanes(LoadEightUnits(bytes + 2 * k + 32), zero) |
                EqualLanes(LoadEightUnits(bytes + 2 * k + 48), zero)))
      break;
  }
  for (; k + 8 <= units; k += 8) {
    if (AnyLane(EqualLanes(LoadEightUnits(bytes + 2 * k), AllLanes(0)))) break;
  }
  for (; k < units; ++k) {
    if (bytes[2 * k] == 0 && bytes[2 * k + 1] == 0) return k;
  }
  return units;
}

}  // namespace velisto

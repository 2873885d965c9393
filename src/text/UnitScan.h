#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velisto {

// The number of UTF-16 units at bytes (any alignment, `units` at most) before
// the first 0 unit. Eight units are looked at together.
inline std::size_t UnitsBeforeZero(const std::uint8_t* bytes, std::size_t units) {
  using EightUnits = std::uint16_t __attribute__((vector_size(16)));
  std::size_t k = 0;
  for (; k + 8 <= units; k += 8) {
    EightUnits eight;
    std::memcpy(&eight, bytes + 2 * k, sizeof eight);
    const EightUnits zero = eight == 0;
    std::uint64_t halves[2];
    std::memcpy(halves, &zero, sizeof halves);
    if (halves[0] | halves[1]) break;
  }
  for (; k < units; ++k) {
    if (bytes[2 * k] == 0 && bytes[2 * k + 1] == 0) return k;
  }
  return units;
}

}  // namespace velisto

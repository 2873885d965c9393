#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace velisto {

// Eight UTF-16LE units looked at together (little-endian machines), with the
// compilers' vector types: a comparison gives a mask, all ones in each lane
// where it holds.
using EightUnits = std::uint16_t __attribute__((vector_size(16)));

inline EightUnits LoadEightUnits(const std::uint8_t* bytes) {
  EightUnits eight;
  std::memcpy(&eight, bytes, sizeof eight);
  return eight;
}

inline EightUnits AllLanes(std::uint16_t value) {
  return EightUnits{value, value, value, value, value, value, value, value};
}

inline EightUnits EqualLanes(EightUnits a, EightUnits b) { return (EightUnits)(a == b); }

inline bool AnyLane(EightUnits mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The first lane set in a mask that has one (0 to 7).
inline int FirstLane(EightUnits mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return halves[0] != 0 ? std::countr_zero(halves[0]) / 16 : 4 + std::countr_zero(halves[1]) / 16;
}

// The lanes of a mask set: each half's four lanes (0 or 1 each once masked)
// are summed by one multiplication.
inline int CountLanes(EightUnits mask) {
  const EightUnits ones = mask & AllLanes(1);
  std::uint64_t halves[2];
  std::memcpy(halves, &ones, sizeof halves);
  return static_cast<int>(((halves[0] + halves[1]) * 0x0001000100010001) >> 48);
}

}  // namespace velisto

#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// Little-endian integers in and out of byte strings.
template <typename T>
void PutLittleEndian(std::string& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i)
    out += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF);
}

// Reads sizeof(T) bytes at p; bytes past `available` count as zero.
template <typename T>
T GetLittleEndian(const void* p, size_t available = sizeof(T)) {
  const auto* bytes = static_cast<const std::uint8_t*>(p);
  std::uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T) && i < available; ++i)
    value |= std::uint64_t{bytes[i]} << (8 * i);
  return static_cast<T>(value);
}

}  // namespace velisto

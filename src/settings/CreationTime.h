#pragma once

#include <cstdint>

namespace velisto {

// When a book project was first written, in seconds since 1970 UTC (0: not
// yet). A record assigned over another keeps its own time, and a copy starts
// at 0: a book project whose settings are replaced (TextBook::SaveIndex)
// keeps the time it was made. Only the project index reads it; once the
// index is gone this can be a plain number.
class CreationTime {
 public:
  CreationTime() = default;
  CreationTime(const CreationTime&) {}
  CreationTime& operator=(const CreationTime&) { return *this; }
  CreationTime& operator=(std::uint32_t seconds) {
    seconds_ = seconds;
    return *this;
  }
  operator std::uint32_t() const { return seconds_; }

 private:
  std::uint32_t seconds_ = 0;
};

}  // namespace velisto

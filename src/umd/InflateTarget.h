#pragma once

#include <cstddef>
#include <cstdint>

namespace velisto {

// An output of the UMD walk that takes the inflated text in place: the
// content blocks are inflated straight into the room it gives, rather than
// into a piece that is then written to it.
class InflateTarget {
 public:
  virtual ~InflateTarget() = default;
  // Room for size bytes after the text; null when no more text is wanted.
  virtual std::uint8_t* Room(std::size_t size) = 0;
  // Adds the first size bytes of the room last given to the text.
  virtual void Keep(std::size_t size) = 0;
};

}  // namespace velisto

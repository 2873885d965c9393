/*
 * Reads and writes bytes at a moving position in one memory block, lent by the caller or allocated
 * here. A non-null buffer_ is what counts as open, so a stream built without a block refuses
 * reads, writes and seeks until Create() succeeds. Content ends at size_, room usable without
 * growing at capacity_, and the memory itself at allocated_. Write and PutByte go through Reserve,
 * which may move the block, so a pointer taken earlier from Data() or Detach() can go stale.
 */
#include "streams/MemoryByteStream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velisto {
namespace {

constexpr std::int64_t kGrowthStep = 4096;

}  // namespace

MemoryByteStream::MemoryByteStream(void* buffer, std::int32_t size)
    : buffer_(static_cast<std::uint8_t*>(buffer)),
      size_(size < 0 ? 0 : size),
      owns_(buffer == nullptr),
      capacity_(size < 0 ? 0 : size),
      allocated_(capacity_) {}

MemoryByteStream::~MemoryByteStream() { Close(); }

bool MemoryByteStream::Create() {
  if (buffer_) return false;
  size_ = position_ = capacity_ = 0;
  // One byte makes the pointer non-null and so the stream open; capacity_ stays 0, so the first
  // write still goes through Reserve.
  buffer_ = static_cast<std::uint8_t*>(std::malloc(1));
  allocated_ = buffer_ ? 1 : 0;
  owns_ = true;
  return buffer_ != nullptr;
}

std::uint8_t* MemoryByteStream::Detach(bool release) {
  owns_ = !release;
  return buffer_;
}

bool MemoryByteStream::Close() {
  if (buffer_ && owns_) {
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    allocated_ = 0;
    position_ = 0;
  }
  return true;
}

bool MemoryByteStream::Reserve(std::int64_t needed) {
  if (needed <= capacity_) return true;
  // Goes a step further even on an exact multiple: 5000 and 4096 both give 8192.
  const std::int64_t grown = needed / kGrowthStep * kGrowthStep + kGrowthStep;
  if (grown > INT32_MAX) return false;
  // The capacity grows in steps; the memory behind it by half again each
  // time, so that appending block after block costs no reallocation per block.
  if (owns_ && grown <= allocated_) {
    capacity_ = static_cast<std::int32_t>(grown);
    return true;
  }
  const std::int64_t roomy = std::min<std::int64_t>(INT32_MAX, std::max(grown, allocated_ * 3 / 2));
  // With 40960 bytes allocated and 40961 needed, grown is 45056 and roomy 61440: later steps up to
  // 61440 then only raise capacity_. If roomy cannot be had, grown alone is tried; a failed
  // realloc leaves the old block intact.
  for (const std::int64_t size : {roomy, grown}) {
    std::uint8_t* moved;
    if (owns_) {
      moved = static_cast<std::uint8_t*>(std::realloc(buffer_, static_cast<size_t>(size)));
    } else {
      // The caller's block must not be reallocated: copy it into our own.
      moved = static_cast<std::uint8_t*>(std::malloc(static_cast<size_t>(size)));
      // From here on the caller's block no longer follows what is written.
      if (moved && buffer_) std::memcpy(moved, buffer_, capacity_);
    }
    if (!moved) continue;
    buffer_ = moved;
    allocated_ = size;
    capacity_ = static_cast<std::int32_t>(grown);
    owns_ = true;
    return true;
  }
  return false;
}

std::uint32_t MemoryByteStream::Read(void* dest, std::uint32_t size, std::uint32_t count) {
  std::uint64_t n = std::uint64_t{size} * count;
  if (!dest || !buffer_ || position_ >= size_ || n == 0) return 0;
  const std::uint64_t left = static_cast<std::uint64_t>(size_ - position_);
  if (n > left) n = left;
  std::memcpy(dest, buffer_ + position_, n);
  // A cut-off last item is still copied and passed over, though not counted: with 10 bytes left, 3
  // items of 4 bytes move the position by 10 and return 2.
  position_ += static_cast<std::int32_t>(n);
  return static_cast<std::uint32_t>(n / size);
}

std::uint32_t MemoryByteStream::Write(const void* src, std::uint32_t size, std::uint32_t count) {
  const std::uint64_t n = std::uint64_t{size} * count;
  if (!buffer_ || !src || n == 0) return 0;
  const std::int64_t end = position_ + static_cast<std::int64_t>(n);
  // All or nothing: when room cannot be made, content and position stay as they were.
  if (!Reserve(end)) return 0;
  std::memcpy(buffer_ + position_, src, n);
  position_ = static_cast<std::int32_t>(end);
  if (position_ > size_) size_ = position_;
  return count;
}

bool MemoryByteStream::Seek(std::int64_t offset, int origin) {
  if (!buffer_) return false;
  std::int64_t base;
  switch (origin) {
    case kSeekSet:
      base = 0;
      break;
    case kSeekCur:
      base = position_;
      break;
    case kSeekEnd:
      base = size_;
      break;
    default:
      return false;
  }
  if (offset > INT32_MAX || offset < -std::int64_t{INT32_MAX}) return false;
  std::int64_t target = base + offset;
  // A target before the start lands on 0 and succeeds; one past the end is kept, and GetError then
  // reports 1.
  if (target < 0) target = 0;
  if (target > INT32_MAX) return false;
  position_ = static_cast<std::int32_t>(target);
  return true;
}

std::int64_t MemoryByteStream::Tell() { return buffer_ ? position_ : -1; }

std::int64_t MemoryByteStream::GetLength() { return buffer_ ? size_ : -1; }

bool MemoryByteStream::Flush() { return buffer_ != nullptr; }

bool MemoryByteStream::IsEof() { return !buffer_ || position_ >= size_; }

int MemoryByteStream::GetError() {
  if (!buffer_) return -1;
  return position_ > size_ ? 1 : 0;
}

bool MemoryByteStream::PutByte(std::uint8_t byte) {
  // Widened before adding, so a position of INT32_MAX is refused by Reserve instead of
  // overflowing.
  if (!buffer_ || !Reserve(std::int64_t{position_} + 1)) return false;
  buffer_[position_++] = byte;
  if (position_ > size_) size_ = position_;
  return true;
}

int MemoryByteStream::GetByte() {
  if (IsEof()) return -1;
  return buffer_[position_++];
}

}  // namespace velisto

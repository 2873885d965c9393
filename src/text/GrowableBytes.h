#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace velisto {

// A byte array followed by kTerminators 0 bytes, grown in 1 KiB steps and
// given back down to 256 KiB when a buffer above 512 KiB is reused for
// content under 256 KiB, so one buffer can serve a whole book. Storage comes
// from the C allocator; running out of memory throws std::bad_alloc.
template <int kTerminators>
class GrowableBytes {
 public:
  GrowableBytes() = default;
  GrowableBytes(const GrowableBytes&) = delete;
  GrowableBytes& operator=(const GrowableBytes&) = delete;
  ~GrowableBytes() { std::free(data_); }

  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::int32_t Length() const { return length_; }
  std::int32_t Capacity() const { return capacity_; }

  // Sets the length to n. The first min(old length, n) bytes stay; bytes past
  // the old length are not cleared.
  void Resize(std::int32_t n) {
    if (n < 0) n = 0;
    const std::int64_t needed = std::int64_t{n} + kTerminators;
    if (capacity_ < needed) {
      Reallocate((needed + kStep - 1) / kStep * kStep);
    } else if (capacity_ > kShrinkAbove && needed < kShrinkTo) {
      Reallocate(kShrinkTo);
    }
    length_ = n;
    Terminate();
  }

  void Assign(const void* bytes, std::int32_t n) {
    if (n < 0) n = 0;
    Resize(n);
    if (n > 0) std::memmove(data_, bytes, n);
  }

  std::int32_t Append(const void* bytes, std::int32_t n) {
    if (n <= 0) {
      if (!data_) Resize(0);
      return length_;
    }
    const std::int32_t old = length_;
    CheckedResize(std::int64_t{old} + n);
    std::memcpy(data_ + old, bytes, n);
    return length_;
  }

  void Insert(std::int32_t pos, const void* bytes, std::int32_t n) {
    if (n <= 0) return;
    if (pos < 0) pos = 0;
    if (pos > length_) pos = length_;
    const std::int32_t old = length_;
    CheckedResize(std::int64_t{old} + n);
    std::memmove(data_ + pos + n, data_ + pos, old - pos);
    std::memcpy(data_ + pos, bytes, n);
  }

  void Clear() {
    length_ = 0;
    if (data_) Terminate();
  }

  // Exchanges the storage of the two, bytes and all.
  void Swap(GrowableBytes& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(length_, other.length_);
    std::swap(capacity_, other.capacity_);
  }

  void Terminate() {
    if (data_) std::memset(data_ + length_, 0, kTerminators);
  }

 private:
  static constexpr std::int64_t kStep = 1024;
  static constexpr std::int64_t kShrinkAbove = 524288;
  static constexpr std::int64_t kShrinkTo = 262144;
  static constexpr std::int64_t kMaxLength = INT32_MAX - kStep;

  void CheckedResize(std::int64_t n) {
    if (n > kMaxLength) throw std::bad_alloc();
    Resize(static_cast<std::int32_t>(n));
  }

  void Reallocate(std::int64_t capacity) {
    if (capacity > kMaxLength + kStep) throw std::bad_alloc();
    auto* grown = static_cast<std::uint8_t*>(std::realloc(data_, capacity));
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    capacity_ = static_cast<std::int32_t>(capacity);
  }

  std::uint8_t* data_ = nullptr;
  std::int32_t length_ = 0;
  std::int32_t capacity_ = 0;
};

}  // namespace velisto

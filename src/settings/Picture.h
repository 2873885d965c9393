#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace velisto {

// Image bytes with the kind number of whoever stored them (the UMD cover's kind, say).
class Picture {
 public:
  Picture() = default;
  Picture(const Picture& other) { *this = other; }
  Picture& operator=(const Picture& other);
  Picture(Picture&&) noexcept = default;
  Picture& operator=(Picture&&) noexcept = default;

  // Copies the bytes in. A buffer that is too small is replaced, and then the
  // kind goes back to 0: the caller sets ImageKind afterwards.
  void SetData(const unsigned char* bytes, int size);
  void Clear();

  const unsigned char* Data() const { return data_.get(); }
  bool HasData() const { return data_ != nullptr && Size > 0; }
  // The bytes; none without data.
  std::span<const unsigned char> Bytes() const {
    return HasData() ? std::span(data_.get(), static_cast<std::size_t>(Size))
                     : std::span<const unsigned char>();
  }

  int Size = 0;
  int ImageKind = 0;

 private:
  std::unique_ptr<unsigned char[]> data_;
  int capacity_ = 0;
};

}  // namespace velisto

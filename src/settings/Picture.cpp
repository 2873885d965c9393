/*
 * Copies image bytes into a buffer the picture owns, reusing it while it is large enough.
 */
#include "settings/Picture.h"

#include <cstring>

namespace velisto {

Picture& Picture::operator=(const Picture& other) {
  if (this == &other) return *this;
  if (other.HasData()) {
    SetData(other.Data(), other.Size);
    ImageKind = other.ImageKind;
  } else {
    Clear();
  }
  return *this;
}

void Picture::SetData(const unsigned char* bytes, int size) {
  if (size < 0) size = 0;
  // A buffer of 100 bytes given 40 stays, with its capacity and ImageKind; given 200 it is
  // replaced.
  if (!data_ || capacity_ < size) {
    data_ = std::make_unique<unsigned char[]>(size > 0 ? size : 1);
    capacity_ = size;
    ImageKind = 0;
  }
  if (size > 0 && bytes != nullptr) std::memcpy(data_.get(), bytes, size);
  Size = size;
}

void Picture::Clear() {
  data_.reset();
  capacity_ = 0;
  Size = 0;
  ImageKind = 0;
}

}  // namespace velisto

#pragma once

#include <cstdint>

namespace velisto {

// Writes the code point c (at most U+10FFFF; a lone surrogate is written as
// its own three bytes, which only the stand-ins of kept bytes use) as UTF-8
// at out, and gives where the bytes end.
template <typename Byte>
Byte* PutUtf8(std::uint32_t c, Byte* out) {
  if (c < 0x80) {
    *out++ = static_cast<Byte>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<Byte>(0xC0 | c >> 6);
    *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<Byte>(0xE0 | c >> 12);
    *out++ = static_cast<Byte>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<Byte>(0xF0 | c >> 18);
    *out++ = static_cast<Byte>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<Byte>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
  }
  return out;
}

// The code point of a surrogate pair.
inline std::uint32_t CodePointOfPair(std::uint32_t high, std::uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace velisto

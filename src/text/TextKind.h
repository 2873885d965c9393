#pragma once

#include <cstdint>

namespace velisto {

// Encoding of text content in memory.
enum TextEncoding : int {
  kEncodingUnknown = -1,  // after a failed file detection
  kEncodingAnsi = 0,
  kEncodingUtf8 = 1,
  kEncodingUtf16 = 2,  // little-endian
};

// Stored forms of a text and their headers.
enum TextKind : int {
  kKindAnsi = 0,
  kKindUtf8Bom = 1,         // EF BB BF
  kKindUtf8 = 2,            // no header
  kKindUtf16LeBom = 3,      // FF FE
  kKindUtf16BeBom = 4,      // FE FF, units swapped on load
  kKindUtf16LeBomAlt = 10,  // FF FE
  kKindUtf16LeLength = 11,  // FF FE, ten decimal digits of the body length, CR LF in UTF-16
  kKindUtf16LeHb = 20,      // "HB"
  kKindUtf16LeBomQ = 30,    // FF FE 3F 00
};

inline constexpr int kLengthHeaderSize = 16;

// Looks at the first four bytes (zero-padded by the caller when shorter).
int DetectTextKind(const std::uint8_t first[4], int& encoding);
int HeaderLength(int kind);
// The Encoding a given kind loads as: 0 ANSI, 1 UTF-8, 2 UTF-16 for every other kind.
int EncodingOfKind(int kind);

}  // namespace velisto

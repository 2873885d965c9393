#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/CodePageNames.h"

namespace velisto {

// Conversions between Windows code pages and UTF-16 (little-endian in memory),
// done as Windows does them: code page 936 includes the private-use characters
// of GBK's user-defined areas. Input that cannot be decoded and characters the
// target cannot hold become "?"; the output never ends in a partial character.
// codePage 0 is the ANSI code page.
std::u16string DecodeToUtf16(std::string_view bytes, int codePage);
std::string EncodeFromUtf16(std::u16string_view text, int codePage);
// The same into the capacity bytes at out; the length the text takes, which
// when above capacity means out holds nothing of use (call again with room).
std::size_t EncodeFromUtf16(std::u16string_view text, int codePage, char* out,
                            std::size_t capacity);
// What EncodeFromUtf16 may need at most for text of `units` UTF-16 units.
inline std::size_t EncodedCapacity(std::size_t units) { return units * 2 + 1; }

}  // namespace velisto

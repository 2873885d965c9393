#pragma once

#include <cstddef>
#include <string>

#include "text/TextBuffer.h"

namespace velisto {

// Simplified and traditional Chinese in UTF-8 (or UTF-16LE) text.
//
// The script mappings replace each Han character of GBK by its counterpart
// when that counterpart is also a Han character of GBK; everything else
// stays, and the byte length never changes. The text and length arguments
// follow the conversion primitives: length 0 means up to the first 0 byte.
std::string MapToSimplified(const char* text, int length);
std::string MapToTraditional(const char* text, int length);
// Transitional, for the fixer's code-page rules on UTF-8 text: mapped to
// traditional, and left as it is.
std::string GbkToBig5Traditional(const char* text, int length);
std::string HeldBig5ToGbk(const char* text, int length);

// In-place forms: an empty buffer stays; otherwise the whole content is
// mapped and the buffer ends at its first 0 byte.
void MapToSimplified(TextBuffer& text);
void MapToTraditional(TextBuffer& text);
// The script mappings over count UTF-16LE units in place, as on UTF-8 text.
void MapUtf16LeToSimplified(void* units, std::size_t count);
void MapUtf16LeToTraditional(void* units, std::size_t count);
// The same mappings over count UTF-16LE units, written as UTF-8 after what
// out holds (a lone surrogate as "?"): one pass where mapping and then
// decoding would take two.
void MapUtf16LeToSimplifiedUtf8(const void* units, std::size_t count, TextBuffer& out);
void MapUtf16LeToTraditionalUtf8(const void* units, std::size_t count, TextBuffer& out);

}  // namespace velisto

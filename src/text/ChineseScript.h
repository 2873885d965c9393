#pragma once

#include <cstddef>
#include <string>

#include "text/TextBuffer.h"

namespace velisto {

// Simplified and traditional Chinese within GBK, and GBK against Big5.
//
// The script mappings replace each Han character of GBK by its counterpart
// when that counterpart is also a Han character of GBK; everything else
// stays, and the byte length never changes. The text and length arguments
// follow the conversion primitives: length 0 means up to the first 0 byte.
//
// These two work on UTF-8 text, whatever the thread holds.
std::string MapToSimplified(const char* text, int length);
std::string MapToTraditional(const char* text, int length);
// The rest work on GBK bytes whatever the ANSI code page is, or on UTF-8
// while texts are held as UTF-8 (see HeldAsUtf8), where the code page
// conversions leave the text as it is.
// MapToTraditional, then GBK to Big5 ("?" for characters Big5 lacks).
std::string GbkToBig5Traditional(const char* text, int length);
// Big5 to GBK, then MapToSimplified.
std::string Big5ToGbkSimplified(const char* text, int length);
// Big5 to GBK; a text held as UTF-8 stays as it is.
std::string HeldBig5ToGbk(const char* text, int length);

// In-place forms: an empty buffer stays; otherwise the whole content is
// converted and the buffer receives the result up to its first 0 byte.
void Big5ToGbk(TextBuffer& text);
void Big5ToGbkSimplified(TextBuffer& text);
void GbkToBig5Traditional(TextBuffer& text);
void MapToSimplified(TextBuffer& text);
void MapToTraditional(TextBuffer& text);
// The script mappings over count UTF-16LE units in place, as on UTF-8 text.
void MapUtf16LeToSimplified(void* units, std::size_t count);
void MapUtf16LeToTraditional(void* units, std::size_t count);

}  // namespace velisto

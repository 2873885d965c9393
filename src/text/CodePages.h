#pragma once

#include <string>

namespace velisto {

// Conversion primitives. Each takes a byte pointer and a length, where a
// length of 0 means "up to the first 0 byte", and returns an owned result.
// Characters without a form in the target become "?".

// Bytes in codePage (0: the process's ANSI code page) to UTF-16. flags: always 0.
std::u16string ToWide(const char* bytes, int length, int codePage, int flags = 0);
// UTF-16 (count 0: up to the 0 unit) to bytes in codePage.
std::string FromWide(const char16_t* wide, int count, int codePage);

// Swaps bytes 2i and 2i+1 for every i < length / 2; an odd last byte stays.
void SwapBytePairs(void* bytes, int length);
// SwapBytePairs over 2 * count bytes; count 0: up to the 0 unit.
void SwapWideBytes(char16_t* wide, int count);

// What is left of UTF-8 text once written in codePage and read back: every
// character the code page lacks as "?", bytes that are not UTF-8 as "?" too.
std::string HeldInCodePage(std::string_view utf8, int codePage);

}  // namespace velisto

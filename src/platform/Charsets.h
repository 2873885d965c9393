#pragma once

#include <cstddef>
#include <functional>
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
// The same into the caller's buffer: room(n) sizes it to n units and gives
// where they start. The number of units is given back.
std::size_t DecodeToUtf16(std::string_view bytes, int codePage,
                          const std::function<char16_t*(std::size_t)>& room);
std::string EncodeFromUtf16(std::u16string_view text, int codePage);
// Bytes in codePage as UTF-8, where each byte that decodes to no character
// is kept as a stand-in (U+DC80 plus the byte, written as the three bytes
// ED B2..B3 xx, which no valid UTF-8 holds), so that ANSI output in the same
// code page gives it back as it was.
std::string DecodeKeepingBytes(std::string_view bytes, int codePage);
// UTF-8 text into codePage, straight into the caller's buffer as above (the
// stand-ins of kept bytes as those bytes); the length of the text is given
// back.
std::size_t EncodeFromUtf8(std::string_view utf8, int codePage,
                           const std::function<char*(std::size_t)>& room);
// Bytes in one code page as bytes in another, through UTF-16.
std::string Recode(std::string_view bytes, int fromCodePage, int toCodePage);
// The same into the caller's buffer: room(n) sizes it to n bytes and gives
// where they start. The length of the text is given back; the buffer may
// be longer.
std::size_t EncodeFromUtf16(std::u16string_view text, int codePage,
                            const std::function<char*(std::size_t)>& room);

// The bytes UTF-8 text takes in codePage (a code page's own number, not 0),
// a "?" counted for each character the code page cannot hold.
std::size_t CodePageByteCount(std::string_view utf8, int codePage);

// Where the first byte that starts no valid UTF-8 character lies; npos when
// the whole text is valid UTF-8.
std::size_t InvalidUtf8At(std::string_view text);

}  // namespace velisto

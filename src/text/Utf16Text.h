#pragma once

#include <string>
#include <string_view>

namespace velisto {

// UTF-8 text as UTF-16LE bytes (no terminator), and back: the bytes are read
// as UTF-16LE units up to the first 0 unit, as if a 0 unit followed them (so
// an odd last byte is a unit whose high byte is 0).
std::string Utf8ToUtf16LeBytes(std::string_view utf8);
std::string Utf16LeBytesToUtf8(std::string_view bytes);

}  // namespace velisto

#pragma once

#include <string>
#include <string_view>

namespace velisto {

// ANSI text as UTF-16LE bytes (no terminator), and back: the bytes are read
// as UTF-16LE units up to the first 0 unit, as if a 0 unit followed them (so
// an odd last byte is a unit whose high byte is 0).
std::string AnsiToUtf16LeBytes(std::string_view ansi);
std::string Utf16LeBytesToAnsi(std::string_view bytes);

}  // namespace velisto

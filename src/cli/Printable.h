#pragma once

#include <string>
#include <string_view>

namespace velisto {

// UTF-8 text as it may be shown on a terminal: C0 and C1 control characters
// (ESC, BEL, CR, the 8-bit CSI ...) become "?", so that a file name cannot
// move the cursor, retitle the window or clear the screen. A text of several
// lines (a message) keeps its line breaks.
inline std::string PrintableOnTerminal(std::string_view utf8, bool keepLineBreaks = false) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (c == '\n' && keepLineBreaks) {
      out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F
      out += '?';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace velisto

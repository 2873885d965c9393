#pragma once

#include <cstddef>
#include <string_view>

namespace velisto {

// How ANSI text is cut into characters. The code pages the text path serves,
// GBK and Big5, share the layout: a byte 81..FE starts a character of two
// when a byte 40..FE other than 7F follows it. Every other byte stands alone:
// ASCII, CR and LF, the single-byte "€" of GBK (80), and a first byte whose
// second is missing or cannot be one.
inline bool IsDoubleByte(unsigned char lead, unsigned char trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// Bytes of the character at `at` (below the text's size): 2 or 1.
inline std::size_t CharacterBytes(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && IsDoubleByte(static_cast<unsigned char>(text[at]),
                                              static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}

}  // namespace velisto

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

// Bytes of the GBK or Big5 character at `at` (below the text's size): 2 or 1.
inline std::size_t DoubleByteCharacterBytes(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && IsDoubleByte(static_cast<unsigned char>(text[at]),
                                              static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}

// Texts held as UTF-8 (see HeldAsUtf8) are cut at UTF-8 sequences: a whole,
// well-formed sequence is one character; any other byte stands alone.
inline std::size_t Utf8CharacterBytes(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0xC2 || lead > 0xF4) return 1;
  const std::size_t n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + n > text.size()) return 1;
  // The second byte's range excludes overlong forms, surrogates and code
  // points above U+10FFFF.
  const unsigned char second = byte(at + 1);
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return 1;
  for (std::size_t i = 2; i < n; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 1;
  return n;
}

// Bytes of the character at `at` (below the text's size) in text held in
// the form utf8 says.
inline std::size_t CharacterBytes(std::string_view text, std::size_t at, bool utf8) {
  return utf8 ? Utf8CharacterBytes(text, at) : DoubleByteCharacterBytes(text, at);
}

}  // namespace velisto

#pragma once

#include <cstddef>
#include <string_view>

namespace velisto {

// How texts, all UTF-8, are cut into characters: a whole, well-formed
// sequence is one character; any other byte stands alone.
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

}  // namespace velisto

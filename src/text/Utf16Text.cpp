/*
 * Converts between UTF-8 strings and UTF-16LE kept as plain bytes, going through a std::u16string
 * each way.
 */
#include "text/Utf16Text.h"

#include <cstring>

#include "platform/Charsets.h"

namespace velisto {

std::string Utf8ToUtf16LeBytes(std::string_view utf8) {
  const std::u16string units = DecodeToUtf16(utf8, kCodePageUtf8);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    // Low byte first by masking and shifting, so the result does not depend on the machine's byte
    // order.
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

std::string Utf16LeBytesToUtf8(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    // The bytes 34 12 give 0x1234, as the shift binds before the or.
    const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | high << 8);
    if (u == 0) break;
    units += u;
  }
  return EncodeFromUtf16(units, kCodePageUtf8);
}

}  // namespace velisto

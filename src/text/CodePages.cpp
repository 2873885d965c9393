/*
 * Wraps pointer-and-length arguments as views for the charset conversions, and swaps byte order in
 * place.
 */
#include "text/CodePages.h"

#include <cstring>
#include <utility>

#include "platform/Charsets.h"

namespace velisto {
namespace {

std::string_view Bytes(const char* bytes, int length) {
  if (!bytes) return {};
  // Zero or less means the text is measured by its terminator, so bytes without one need a
  // positive length.
  if (length <= 0) return std::string_view(bytes);
  return std::string_view(bytes, static_cast<size_t>(length));
}

std::u16string_view Units(const char16_t* wide, int count) {
  if (!wide) return {};
  if (count <= 0) return std::u16string_view(wide);
  return std::u16string_view(wide, static_cast<size_t>(count));
}

}  // namespace

std::u16string ToWide(const char* bytes, int length, int codePage, int /*flags*/) {
  return DecodeToUtf16(Bytes(bytes, length), codePage);
}

std::string FromWide(const char16_t* wide, int count, int codePage) {
  return EncodeFromUtf16(Units(wide, count), codePage);
}

void SwapBytePairs(void* bytes, int length) {
  auto* p = static_cast<unsigned char*>(bytes);
  for (int i = 0; i + 1 < length; i += 2) std::swap(p[i], p[i + 1]);
}

void SwapWideBytes(char16_t* wide, int count) {
  if (!wide) return;
  if (count <= 0) count = static_cast<int>(std::char_traits<char16_t>::length(wide));
  SwapBytePairs(wide, count * 2);
}

std::string HeldInCodePage(std::string_view utf8, int codePage) {
  // The first pass drops to "?" what the page lacks; the second only brings the surviving
  // characters back, so the result may be shorter than the input.
  return Recode(Recode(utf8, kCodePageUtf8, codePage), codePage, kCodePageUtf8);
}

}  // namespace velisto

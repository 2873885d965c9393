/*
 * Normalises titles by a round trip through UTF-16 and limits chapter titles by their byte length
 * there.
 */
#include "book/TitleText.h"

#include <cstddef>

#include "text/Utf16Text.h"

namespace velisto {
namespace {

constexpr std::size_t kChapterTitleBytes = 255;
constexpr std::size_t kChapterTitleKept = 254;  // whole units

bool HighSurrogateAt(const std::string& bytes, std::size_t at) {
  const unsigned hi = static_cast<unsigned char>(bytes[at + 1]);
  return hi >= 0xD8 && hi <= 0xDB;
}

}  // namespace

std::string KeptTitle(std::string_view held) {
  return Utf16LeBytesToUtf8(Utf8ToUtf16LeBytes(held));
}

std::string KeptChapterTitle(std::string_view held) {
  std::string bytes = Utf8ToUtf16LeBytes(held);
  if (bytes.size() > kChapterTitleBytes) {
    std::size_t keep = kChapterTitleKept;
    // Byte 252 starts the last kept unit; if that is a high surrogate, its partner is cut off, so
    // 252 bytes stay.
    if (HighSurrogateAt(bytes, keep - 2)) keep -= 2;
    bytes.resize(keep);
  }
  return Utf16LeBytesToUtf8(bytes);
}

bool TitleMayHaveBeenCut(const std::string& heldTitle) {
  // Each held byte is at most one unit: short titles need no converting.
  if (heldTitle.size() < (kChapterTitleKept - 2) / 2) return false;
  // The lower of the two kept lengths, 252 bytes or 126 units, already counts as a possible cut.
  return Utf8ToUtf16LeBytes(heldTitle).size() >= kChapterTitleKept - 2;
}

}  // namespace velisto

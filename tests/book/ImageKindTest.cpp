#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "book/ImageKind.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// "BM", file size, reserved, pixel offset, then an information header length.
std::string BmpStart(std::uint32_t infoLength) {
  std::string head = "BM"s + std::string(12, '\0');
  for (int i = 0; i < 4; ++i) head += static_cast<char>((infoLength >> (8 * i)) & 0xFF);
  return head + std::string(infoLength, '\0');
}

TEST(ImageKind, KnownFromFirstBytes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    ImageKind Kind;
    std::string_view Extension, MediaType;
  };
  const std::vector<Case> cases = {
      {"jpeg", "\xFF\xD8\xFF\xE0"s + std::string(16, '\0'), ImageKind::Jpeg, ".jpg", "image/jpeg"},
      {"jpeg, magic alone", "\xFF\xD8\xFF"s, ImageKind::Jpeg, ".jpg", "image/jpeg"},
      {"jpeg cut short", "\xFF\xD8"s, ImageKind::None, "", ""},
      {"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, ImageKind::Png, ".png", "image/png"},
      {"png mangled by text mode", "\x89PNG\n\x1A\n\0"s, ImageKind::None, "", ""},
      {"gif87a", "GIF87a\1\0\1\0"s, ImageKind::Gif, ".gif", "image/gif"},
      {"gif89a", "GIF89a\1\0\1\0"s, ImageKind::Gif, ".gif", "image/gif"},
      {"gif of no version", "GIF90a\1\0\1\0"s, ImageKind::None, "", ""},
      {"bmp, Windows header", BmpStart(40), ImageKind::Bmp, ".bmp", "image/bmp"},
      {"bmp, OS/2 header", BmpStart(12), ImageKind::Bmp, ".bmp", "image/bmp"},
      {"bmp, version 5 header", BmpStart(124), ImageKind::Bmp, ".bmp", "image/bmp"},
      {"text starting BM", "BMW owners' manual, chapter one"s, ImageKind::None, "", ""},
      {"BM too short for a header", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0"s, ImageKind::None, "", ""},
      {"empty", ""s, ImageKind::None, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ImageKind kind = ImageKindOf(Bytes(c.Bytes));
    EXPECT_EQ(kind, c.Kind);
    EXPECT_EQ(ImageExtension(kind), c.Extension);
    EXPECT_EQ(ImageMediaType(kind), c.MediaType);
  }
}

}  // namespace
}  // namespace velisto

#include "support/Pictures.h"

#include <zlib.h>

#include <cstdint>
#include <string>

#include "support/UmdWriter.h"

namespace velisto::test {
namespace {

using namespace std::string_literals;

std::string BigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + typed +
         BigEndian32(static_cast<std::uint32_t>(crc));
}

}  // namespace

// 2 x 2 pixels, 8-bit RGB; each row is filter byte 0 and its pixels.
std::string Png() {
  const std::string header = BigEndian32(2) + BigEndian32(2) + "\x08\x02\x00\x00\x00"s;
  const std::string rows = "\0\xFF\0\0\0\xFF\0"s + "\0\0\0\xFF\xFF\xFF\xFF"s;
  return "\x89PNG\r\n\x1A\n"s + PngChunk("IHDR", header) + PngChunk("IDAT", Zlib(rows)) +
         PngChunk("IEND", "");
}

// 1 x 1 pixel: a two-colour table, then the LZW codes clear, 0, end in 3 bits each.
std::string Gif() {
  return "GIF89a\x01\x00\x01\x00\x80\x00\x00"s + "\x00\x00\x00\xFF\xFF\xFF"s +
         "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"s + "\x02\x02\x44\x01\x00"s + "\x3B"s;
}

// An 8 x 8 grey baseline JPEG of one block: all quantizers 1, one-code
// Huffman tables (DC category 0, AC end of block, both the code "0"), so the
// scan is the bits 0 0 padded with ones.
std::string Jpeg() {
  const std::string jfif = "\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"s;
  const std::string quantizers = "\xFF\xDB\x00\x43\x00"s + std::string(64, '\x01');
  const std::string frame = "\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00"s;
  const std::string oneCode = "\x01"s + std::string(15, '\0') + "\x00"s;
  const std::string dcTable = "\xFF\xC4\x00\x14\x00"s + oneCode;
  const std::string acTable = "\xFF\xC4\x00\x14\x10"s + oneCode;
  const std::string scan = "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"s + "\x3F"s;
  return "\xFF\xD8"s + jfif + quantizers + frame + dcTable + acTable + scan + "\xFF\xD9"s;
}

// "BM" and a Windows information header: a picture, but not one for a cover.
std::string Bmp() { return "BM"s + std::string(12, '\0') + "\x28\0\0\0"s + std::string(36, '\0'); }

std::vector<DamagedPicture> DamagedPictures() {
  const std::string png = Png();
  // The signature and a whole header chunk alone, claiming 65535 x 65535.
  const std::string huge =
      png.substr(0, 8) +
      PngChunk("IHDR", BigEndian32(0xFFFF) + BigEndian32(0xFFFF) + "\x08\x02\x00\x00\x00"s);
  return {
      {"jpeg signature then garbage", "\xFF\xD8\xFF"s + std::string(200, '\x5A')},
      {"jpeg signature alone", "\xFF\xD8\xFF"s},
      {"jpeg frame header without a scan",
       "\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00\xFF\xD9"s},
      {"png signature alone", png.substr(0, 8)},
      {"png header claiming 65535 x 65535", huge},
      {"gif signature alone", "GIF89a"s},
  };
}

}  // namespace velisto::test

#pragma once

#include <cstdint>

// The UMD container: a magic number, then small typed chunks ('#') and larger
// data blocks ('$'). Integers are little-endian.
namespace velisto::umd {

inline constexpr std::uint8_t kMagic[4] = {0x89, 0x9B, 0x9A, 0xDE};
inline constexpr std::uint8_t kChunkMarker = 0x23;
inline constexpr std::uint8_t kBlockMarker = 0x24;
// Where a marker is expected this byte (or the end of the data) ends a phase.
inline constexpr std::uint8_t kEndByte = 0xFF;

// Chunk: marker, 16-bit type, flag byte, length byte (whole chunk), data.
inline constexpr int kChunkHeadSize = 5;
// Block: marker, 32-bit check number, 32-bit length (whole block), payload.
inline constexpr std::uint32_t kBlockHeadSize = 9;

enum ChunkType : std::uint16_t {
  kChunkKind = 0x01,  // byte 0 kind, bytes 1-2 a number
  kChunkTitle = 0x02,
  kChunkFirstDescription = 0x03,  // 3..9: author, year, month, day, category, publisher, vendor
  kChunkLastDescription = 0x09,
  kChunkNumber10 = 0x0A,
  kChunkContentLength = 0x0B,  // bytes of the whole inflated UTF-16LE text
  kChunkEnd = 0x0C,
  kChunkPictureSection = 0x0E,
  kChunkPictureSection2 = 0x0F,
  kChunkContentIndex = 0x81,  // block: 32-bit entries
  kChunkCover = 0x82,         // block: the cover picture
  kChunkOffsets = 0x83,       // block: 32-bit chapter offsets into the text
  kChunkTitles = 0x84,        // block: one (length byte, UTF-16LE title) per offset
};

enum BookKind : std::uint8_t {
  kNotUmd = 0,
  kTextBook = 1,
  kPictureBook = 2,
};

inline constexpr int kCoverImageKind = 3;
inline constexpr char16_t kParagraphSeparator = 0x2029;

}  // namespace velisto::umd

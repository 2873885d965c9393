#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/ImageKind.h"

namespace velisto {

// What identification and the walk of a UMD file collect. Texts are ANSI.
struct UmdBookInfo {
  std::string Title;
  std::array<std::string, 7> Descriptions;  // kept, not used
  std::uint8_t Kind = 0;                    // umd::BookKind
  std::uint16_t HeaderNumber = 0;           // kept, not used
  std::uint32_t Number10 = 0;               // kept, not used
  // Bytes of book text; absent when the book does not say, then nothing is cut.
  std::optional<std::uint32_t> ContentLength;
  std::vector<std::uint32_t> ChapterOffsets;
  std::vector<std::string> ChapterTitles;
  std::uint32_t OffsetsCheck = 0;  // kept, not used
  std::uint32_t ContentCheck = 0;  // kept, not used
  std::vector<std::uint8_t> Cover;
  int CoverKind = 0;
  std::vector<std::pair<std::int64_t, std::uint32_t>> PictureBlocks;  // position, length
  std::vector<ImageKind> PictureKinds;  // each block's, told by its first bytes
};

}  // namespace velisto

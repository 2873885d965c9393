#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "settings/ConversionSettings.h"

namespace velisto {

// What a tagged record of the project index holds.
enum class TagData {
  Text,          // UTF-16LE text, always written
  TextIfSet,     // UTF-16LE text, written only when not empty
  Number,        // 4-byte number
  Byte,          // low byte of a number field
  PictureData,   // picture bytes, written only when the picture has any
  PictureKind,   // the picture's ImageKind, written with its data
  RuleSection,   // count of fix rules, entries follow the record
  ChapterSection,  // count of chapters, entries follow the record
  TotalLength,   // the index's total length; the last record
};

struct IndexTag {
  std::uint16_t Tag;
  TagData Data;
  std::string ConversionSettings::*Text = nullptr;
  int ConversionSettings::*Number = nullptr;
  Picture ConversionSettings::*Image = nullptr;
};

inline constexpr std::uint16_t kTagRules = 38;
inline constexpr std::uint16_t kTagChapters = 256;
inline constexpr std::uint16_t kTagTotalLength = 4095;
inline constexpr std::uint16_t kLastTag = 4094;  // a record above this ends the index

// Records in the order they are written.
std::span<const IndexTag> IndexTags();
const IndexTag* FindIndexTag(std::uint16_t tag);

// Record layout.
inline constexpr std::uint8_t kRecordMarker = 0x23;  // '#'
inline constexpr std::uint8_t kEntryMarker = 0x24;   // '$'
inline constexpr std::uint8_t kShortForm = 0;
inline constexpr std::uint8_t kSectionForm = 1;
inline constexpr std::uint8_t kLongForm = 2;
inline constexpr int kShortRecordHead = 5;
inline constexpr int kLongRecordHead = 8;
inline constexpr std::size_t kShortFormMaxData = 249;
inline constexpr std::uint32_t kRuleEntryFixedSize = 14;
inline constexpr std::uint32_t kChapterEntryFixedSize = 58;
inline constexpr std::uint8_t kRuleTextCount = 3;
inline constexpr std::uint8_t kChapterTextCount = 5;

}  // namespace velisto

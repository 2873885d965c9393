#include "umd/StoredChapter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "text/EightUnits.h"
#include "umd/UmdFormat.h"

namespace velisto::umd {
namespace {

// The stored form's measure, taken before it is written.
struct StoredShape {
  std::uint64_t Length = 0;      // bytes of the units kept
  std::uint64_t Separators = 0;  // paragraph separators among them
  bool OddUnit = false;          // an odd last byte kept as a unit of its own
  std::uint64_t Size() const { return 2 + Length + 2 * Separators + (OddUnit ? 2 : 0); }
};

char16_t UnitAt(const std::uint8_t* units, std::uint64_t k) {
  return static_cast<char16_t>(units[k] | units[k + 1] << 8);
}

// Eight units are looked at together; those holding a 0 or a separator go
// one by one.
StoredShape ShapeOf(const std::uint8_t* units, std::uint64_t size) {
  const std::uint64_t even = size & ~std::uint64_t{1};
  StoredShape shape;
  std::uint64_t k = 0;
  for (; k + 16 <= even; k += 16) {
    const EightUnits eight = LoadEightUnits(units + k);
    if (AnyLane(EqualLanes(eight, AllLanes(0)))) break;
    shape.Separators += CountLanes(EqualLanes(eight, AllLanes(kParagraphSeparator)));
  }
  for (; k < even; k += 2) {
    const char16_t unit = UnitAt(units, k);
    if (unit == 0) {
      shape.Length = k;
      return shape;
    }
    if (unit == kParagraphSeparator) ++shape.Separators;
  }
  shape.Length = even;
  shape.OddUnit = size > even && units[even] != 0;
  return shape;
}

// Writes the stored form of the units and gives its size, which ShapeOf
// measures. The units between two separators go over in one copy.
std::uint64_t WriteStored(const std::uint8_t* units, std::uint64_t size, std::uint8_t* out) {
  std::uint8_t* const first = out;
  *out++ = 0xFF;
  *out++ = 0xFE;
  const std::uint64_t even = size & ~std::uint64_t{1};
  std::uint64_t k = 0;  // the next unit to look at
  // False at the 0 unit that ends the chapter.
  const auto copyUnit = [&](std::uint64_t at) {
    const char16_t unit = UnitAt(units, at);
    if (unit == 0) return false;
    if (unit == kParagraphSeparator) {
      out = std::copy_n("\x0D\x00\x0A\x00", 4, out);
    } else {
      *out++ = units[at];
      *out++ = units[at + 1];
    }
    return true;
  };
  while (k + 16 <= even) {
    const EightUnits eight = LoadEightUnits(units + k);
    const EightUnits special =
        EqualLanes(eight, AllLanes(0)) | EqualLanes(eight, AllLanes(kParagraphSeparator));
    if (!AnyLane(special)) {
      out = std::copy_n(units + k, 16, out);
      k += 16;
      continue;
    }
    const std::uint64_t before = 2 * static_cast<std::uint64_t>(FirstLane(special));
    out = std::copy_n(units + k, before, out);
    k += before;
    if (!copyUnit(k)) return static_cast<std::uint64_t>(out - first);
    k += 2;
  }
  for (; k < even; k += 2) {
    if (!copyUnit(k)) return static_cast<std::uint64_t>(out - first);
  }
  if (size > even && units[even] != 0) {
    *out++ = units[even];
    *out++ = 0;
  }
  return static_cast<std::uint64_t>(out - first);
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> ChapterSpan(const std::vector<std::uint32_t>& offsets,
                                                    std::optional<std::uint32_t> contentLength,
                                                    std::size_t i, std::uint64_t textLength) {
  const std::uint64_t start = std::min<std::uint64_t>(offsets[i], textLength);
  const std::uint64_t end = i + 1 < offsets.size()
                                ? offsets[i + 1]
                                : contentLength.value_or(static_cast<std::uint32_t>(textLength));
  return {start, std::clamp<std::uint64_t>(end, start, textLength)};
}

std::uint64_t ChapterReach(const std::vector<std::uint32_t>& offsets,
                           std::optional<std::uint32_t> contentLength, std::size_t i) {
  // The last chapter of a book without a content length runs to the text's
  // end, which only the whole text tells.
  const std::uint64_t end = i + 1 < offsets.size() ? offsets[i + 1]
                            : contentLength        ? *contentLength
                                                   : std::numeric_limits<std::uint64_t>::max();
  return std::max<std::uint64_t>(offsets[i], end);
}

BookDamage::ChapterState ChapterStateIn(const std::vector<std::uint32_t>& offsets,
                                        std::optional<std::uint32_t> contentLength, std::size_t i,
                                        std::uint64_t textLength) {
  using State = BookDamage::ChapterState;
  const std::uint64_t start = offsets[i];
  if (start > textLength) return State::Missing;
  const std::uint64_t reach = ChapterReach(offsets, contentLength, i);
  if (reach == std::numeric_limits<std::uint64_t>::max() || reach <= textLength)
    return State::Whole;
  return start == textLength ? State::Missing : State::Cut;
}

std::pair<std::uint64_t, std::uint64_t> KeptSpan(const std::vector<std::uint32_t>& offsets,
                                                 std::optional<std::uint32_t> contentLength,
                                                 std::size_t i, std::uint64_t textLength) {
  auto [start, end] = ChapterSpan(offsets, contentLength, i, textLength);
  if (ChapterStateIn(offsets, contentLength, i, textLength) == BookDamage::ChapterState::Cut)
    end = start + ((end - start) & ~std::uint64_t{1});
  return {start, end};
}

std::unique_ptr<EncodedText> StoredChapterText(const std::uint8_t* units, std::uint64_t size,
                                               std::uint64_t maxSize) {
  // Written at once into room for the longest form it may take, unless that
  // room would be large or larger than allowed: then measured first.
  constexpr std::uint64_t kLargeRoom = 16u << 20;
  std::uint64_t room = 2 + 2 * size + 2;
  if (room > maxSize || room > kLargeRoom) {
    room = ShapeOf(units, size).Size();
    if (room > maxSize) return nullptr;
  }
  auto chapter = std::make_unique<EncodedText>();
  chapter->Resize(static_cast<std::int32_t>(room));
  chapter->Resize(static_cast<std::int32_t>(WriteStored(units, size, chapter->Data())));
  return chapter;
}

}  // namespace velisto::umd

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "book/BookDamage.h"
#include "text/EncodedText.h"

namespace velisto::umd {

// Where chapter i lies in a text of textLength bytes: from its offset to the
// next chapter's, the last one to the content length (or the text's end).
// Offsets past the text, or falling back, give a cut or empty chapter.
std::pair<std::uint64_t, std::uint64_t> ChapterSpan(const std::vector<std::uint32_t>& offsets,
                                                    std::optional<std::uint32_t> contentLength,
                                                    std::size_t i, std::uint64_t textLength);

// The text chapter i's span reaches into, whatever the text's length: the
// span is the same for every text at least this long.
std::uint64_t ChapterReach(const std::vector<std::uint32_t>& offsets,
                           std::optional<std::uint32_t> contentLength, std::size_t i);

// Whether the text, textLength bytes in all, holds chapter i whole, cut in
// the middle, or nothing of it. A chapter the book gives no room (an offset
// falling back) is whole and empty; one that starts past the text's end is
// missing.
BookDamage::ChapterState ChapterStateIn(const std::vector<std::uint32_t>& offsets,
                                        std::optional<std::uint32_t> contentLength, std::size_t i,
                                        std::uint64_t textLength);

// ChapterSpan, with a chapter the text holds only in part ending on its last
// whole UTF-16 unit: a cut chapter never ends in half a character.
std::pair<std::uint64_t, std::uint64_t> KeptSpan(const std::vector<std::uint32_t>& offsets,
                                                 std::optional<std::uint32_t> contentLength,
                                                 std::size_t i, std::uint64_t textLength);

// A chapter's size bytes of UTF-16LE units as a chapter is stored: FF FE
// first, each paragraph separator turned into CR LF, and a 0 unit ending the
// chapter; an odd last byte pairs with 0. Null when the stored form would be
// larger than maxSize.
std::unique_ptr<EncodedText> StoredChapterText(const std::uint8_t* units, std::uint64_t size,
                                               std::uint64_t maxSize);

}  // namespace velisto::umd

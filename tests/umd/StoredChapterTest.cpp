// A chapter's stored form, written eight units at a time, against the same
// form written one unit at a time.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "umd/StoredChapter.h"

namespace velisto::umd {
namespace {

// FF FE, then each unit up to the first 0: a paragraph separator as CR LF,
// an odd last byte paired with 0.
std::string StoredOneByOne(const std::string& units) {
  std::string stored("\xFF\xFE", 2);
  size_t k = 0;
  for (; k + 1 < units.size(); k += 2) {
    const unsigned unit =
        static_cast<unsigned char>(units[k]) | static_cast<unsigned char>(units[k + 1]) << 8;
    if (unit == 0) return stored;
    stored += unit == 0x2029 ? std::string("\r\0\n\0", 4) : units.substr(k, 2);
  }
  if (k < units.size() && units[k] != 0) stored += std::string(1, units[k]) + '\0';
  return stored;
}

std::string Stored(const std::string& units, std::uint64_t maxSize = ~std::uint64_t{0}) {
  const std::unique_ptr<EncodedText> text =
      StoredChapterText(reinterpret_cast<const std::uint8_t*>(units.data()), units.size(), maxSize);
  return text ? std::string(text->View()) : "<null>";
}

// Units of plain text, separators and now and then a 0, in every lane of the
// eight looked at together, in runs of any length, cut at any byte.
TEST(StoredChapterTest, EveryLayoutOfSeparatorsAndZerosIsStoredAsUnitByUnit) {
  const std::string plain("\x25\x4E", 2), separator("\x29\x20", 2), zero("\0\0", 2);
  // Units that look like a separator or 0 in one byte only.
  const std::string nearMisses[] = {std::string("\x29\x00", 2), std::string("\x00\x20", 2),
                                    std::string("\x20\x29", 2), std::string("\x00\x01", 2)};
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    std::string units;
    const size_t length = random() % 70;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = random() % 20;
      units += pick < 3                      ? separator
               : pick == 3 && round % 4 == 0 ? zero
               : pick < 6                    ? nearMisses[random() % 4]
                                             : plain;
    }
    // An odd byte at the end, and the units starting one byte in.
    if (round % 3 == 0) units += static_cast<char>(random() % 2 ? 0x41 : 0);
    SCOPED_TRACE(::testing::PrintToString(units));
    EXPECT_EQ(Stored(units), StoredOneByOne(units));
    const std::string shifted = " " + units;
    EXPECT_EQ(Stored(shifted.substr(1)), StoredOneByOne(units));
  }
}

// Over the size allowed the form is measured first: the measure must be the
// size written, to the byte.
TEST(StoredChapterTest, TheLimitHoldsToTheByte) {
  std::string units;
  for (int i = 0; i < 100; ++i)
    units += i % 7 == 3 ? std::string("\x29\x20", 2) : std::string("\x2D\x4E", 2);
  units += "A";
  const std::string stored = StoredOneByOne(units);
  EXPECT_EQ(Stored(units, stored.size()), stored);
  EXPECT_EQ(Stored(units, stored.size() - 1), "<null>");
}

}  // namespace
}  // namespace velisto::umd

namespace velisto::umd {
namespace {

// Where the text of a book whose file stops early leaves each chapter.
TEST(ChapterStateTest, ChaptersAreWholeCutOrMissingByWhereTheTextEnds) {
  using State = BookDamage::ChapterState;
  const std::vector<std::uint32_t> offsets = {0, 10, 20, 20, 15};
  const struct {
    std::optional<std::uint32_t> ContentLength;
    std::uint64_t TextLength;
    std::vector<State> Expected;
  } cases[] = {
      {30, 30, {State::Whole, State::Whole, State::Whole, State::Whole, State::Whole}},
      // The fourth chapter gives itself no room and the fifth falls back:
      // whole, and empty, as long as the text reaches them.
      {30, 25, {State::Whole, State::Whole, State::Whole, State::Whole, State::Cut}},
      {30, 20, {State::Whole, State::Whole, State::Whole, State::Whole, State::Cut}},
      {30, 14, {State::Whole, State::Cut, State::Missing, State::Missing, State::Missing}},
      {30, 10, {State::Whole, State::Missing, State::Missing, State::Missing, State::Missing}},
      {30, 0, {State::Missing, State::Missing, State::Missing, State::Missing, State::Missing}},
      // Without a content length the last chapter runs to wherever the text ends.
      {std::nullopt, 16, {State::Whole, State::Cut, State::Missing, State::Missing, State::Whole}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text of " + std::to_string(c.TextLength));
    for (std::size_t i = 0; i < offsets.size(); ++i)
      EXPECT_EQ(ChapterStateIn(offsets, c.ContentLength, i, c.TextLength), c.Expected[i]) << i;
  }
  // A cut chapter ends on a whole unit.
  EXPECT_EQ(KeptSpan(offsets, 30, 1, 15), (std::pair<std::uint64_t, std::uint64_t>{10, 14}));
}

}  // namespace
}  // namespace velisto::umd

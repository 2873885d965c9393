/*
 * Checks the conversions between code pages and UTF-16, and the swapping of bytes in place, mostly
 * with tables of written-out byte sequences. ToWide and FromWide are tested in both directions,
 * Recode from one code page straight to another, and DecodeToUtf16 on stray bytes. Results for
 * malformed input are also judged by IsWholeGbk, which checks byte ranges itself instead of asking
 * the converter under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Charsets.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

constexpr int kGbk = 936;
constexpr int kBig5 = 950;
constexpr int kUtf8 = 65001;

// True when bytes are a whole sequence of GBK characters: single bytes below
// 0x80, or a lead byte 81..FE followed by a trail byte 40..FE other than 7F.
bool IsWholeGbk(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) continue;
    if (b == 0x80 || b == 0xFF || i + 1 == bytes.size()) return false;
    // Steps over the trail byte, so that one below 0x80 is not read again as a single character. A
    // lead byte at the very end was refused above.
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

// Length 0 stops at the first zero unit, so wide must not hold one.
std::string Gbk(const std::u16string& wide) { return FromWide(wide.c_str(), 0, kGbk); }

TEST(CodePagesTest, AnsiCodePageIsGbkByDefault) { EXPECT_EQ(ProcessAnsiCodePage(), 936); }

// ---------------------------------------------------------------------------
// Round trips

// Text of ASCII alone may take a shorter way than text with other
// characters; it must give what it gives within them. (Code page 932 moves
// three control characters.)
TEST(CodePagesTest, AsciiAloneConvertsAsWithinOtherText) {
  std::string ascii;
  std::u16string wide;
  // Runs from 1 to 127; where char is signed, the step past 127 turns negative and ends the loop.
  // Zero is left out because the calls below pass length 0, which would stop there.
  for (char c = 1; c > 0; ++c) {
    ascii += c;
    wide += static_cast<char16_t>(c);
  }
  for (int codePage : {kGbk, kBig5, kUtf8, 1252, 932, 54936}) {
    SCOPED_TRACE(codePage);
    // The appended 中 keeps the text from being ASCII alone. Its first 127 bytes must equal the
    // conversion of the ASCII part, and the rest, whatever 中 became in this code page, serves as
    // the tail for the way back.
    const std::string mixed = FromWide((wide + u"中").c_str(), 0, codePage);
    EXPECT_EQ(FromWide(wide.c_str(), 0, codePage), mixed.substr(0, ascii.size()));
    const std::string tail = mixed.substr(ascii.size());
    EXPECT_EQ(ToWide(ascii.c_str(), 0, codePage),
              ToWide((ascii + tail).c_str(), 0, codePage).substr(0, wide.size()));
  }
  EXPECT_EQ(ToWide(ascii.c_str(), 0, kGbk), wide);
  // Shows that the comparison above has something to find: a shortcut that merely widened bytes
  // would be wrong for 932.
  EXPECT_NE(ToWide(ascii.c_str(), 0, 932), wide);
}

TEST(CodePagesTest, ChineseSurvivesGbkUtf16AndUtf8) {
  const struct {
    std::string gbk;
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {"\xD6\xD0\xCE\xC4", u"中文", "中文"},
      {"\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4\xA3\xAC\xA1\xA3", u"简体中文，。", "简体中文，。"},
      {"abc \xBB\xEC\xBA\xCF 123\r\n", u"abc 混合 123\r\n", "abc 混合 123\r\n"},
      {"", u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToWide(c.gbk.c_str(), 0, kGbk), c.wide);
    // Code page 0 stands for the process's ANSI code page, so this line depends on the default
    // that AnsiCodePageIsGbkByDefault checks.
    EXPECT_EQ(ToWide(c.gbk.c_str(), 0, 0), c.wide) << "ANSI is GBK";
    EXPECT_EQ(ToWide(c.utf8.c_str(), 0, kUtf8), c.wide);
    EXPECT_EQ(FromWide(c.wide.c_str(), 0, kGbk), c.gbk);
    EXPECT_EQ(FromWide(c.wide.c_str(), 0, kUtf8), c.utf8);
    EXPECT_EQ(Recode(c.gbk, kGbk, kUtf8), c.utf8);
    EXPECT_EQ(Recode(c.utf8, kUtf8, kGbk), c.gbk);
  }
}

TEST(CodePagesTest, PrivateUseCharactersMapBothWays) {
  // The three columns are one character: U+E7A3 is A7 C5 in GBK and EE 9E A3 in UTF-8. Such
  // characters must not turn into "?".
  const struct {
    char16_t unit;
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {u'\uE7A3', "\xA7\xC5", "\xEE\x9E\xA3"},
      {u'\uE000', "\xAA\xA1", "\xEE\x80\x80"},
  };
  for (const auto& c : cases) {
    const std::u16string wide(1, c.unit);
    SCOPED_TRACE(testing::PrintToString(c.gbk));
    EXPECT_EQ(Gbk(wide), c.gbk);
    EXPECT_EQ(ToWide(c.gbk.c_str(), 0, kGbk), wide);
    EXPECT_EQ(Recode(c.utf8, kUtf8, kGbk), c.gbk);
    EXPECT_EQ(Recode(c.gbk, kGbk, kUtf8), c.utf8);
  }
}

TEST(CodePagesTest, LengthZeroMeansUpToTheFirstZeroByte) {
  // The s suffix keeps what follows the embedded zero, so the text has five bytes. Length 5
  // converts the zero like any other character, and length 1 stops before it.
  const std::string text = "ab\0cd"s;
  EXPECT_EQ(ToWide(text.data(), 0, kGbk), u"ab");
  EXPECT_EQ(ToWide(text.data(), 5, kGbk), u"ab\0cd"s);
  EXPECT_EQ(ToWide(text.data(), 1, kGbk), u"a");

  const std::u16string wide = u"ab\0cd"s;
  EXPECT_EQ(FromWide(wide.data(), 0, kGbk), "ab");
  EXPECT_EQ(FromWide(wide.data(), 5, kGbk), "ab\0cd"s);
}

// ---------------------------------------------------------------------------
// What GBK cannot hold

TEST(CodePagesTest, UnmappableCharactersBecomeOneQuestionMark) {
  const struct {
    std::u16string wide;
    std::string gbk;
  } cases[] = {
      {u"\U0001F600", "?"},  // outside the BMP: one "?" for the pair
      {u"\uAC00", "?"},      // Hangul syllable
      {u"a\uAC00b\U0001F600c", "a?b?c"},
      {u"\u4E2D\uAC00", "\xD6\xD0?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Gbk(c.wide), c.gbk) << testing::PrintToString(c.gbk);
    // The same text must give the same question marks when it comes from UTF-8, where the
    // character outside the BMP is one four-byte sequence and not a pair.
    const std::string utf8 = FromWide(c.wide.c_str(), 0, kUtf8);
    EXPECT_EQ(Recode(utf8, kUtf8, kGbk), c.gbk) << testing::PrintToString(c.gbk);
  }
}

TEST(CodePagesTest, MalformedUtf8NeverGivesPartialGbk) {
  // "\x80" and "abc" are separate literals because a hex escape takes in all hex digits that
  // follow, and a, b and c are hex digits.
  const std::string cases[] = {
      "a\xC3(",
      "\xE4\xB8",
      "\xE4\xB8\xAD\xE4",  // whole 中, then a cut-off lead
      "\xE4\xB8\xAD\xE4\xB8",
      "\x80"
      "abc",
      "\xFF\xFE"
      "x",
      "\xED\xA0\x80",  // an encoded surrogate
      "\xC0\xAF",      // overlong "/"
      "\xF0\x9F\x98",  // cut-off 4-byte sequence
  };
  for (const std::string& utf8 : cases) {
    SCOPED_TRACE(testing::PrintToString(utf8));
    const std::string gbk = Recode(utf8, kUtf8, kGbk);
    EXPECT_TRUE(IsWholeGbk(gbk)) << testing::PrintToString(gbk);
    // What came out decodes back to itself.
    EXPECT_EQ(Gbk(ToWide(gbk.c_str(), static_cast<int>(gbk.size()), kGbk)), gbk);
  }
}

TEST(CodePagesTest, MalformedUtf8KeepsTheValidCharacters) {
  // Just the two ends are compared, so the test leaves open how many question marks a broken
  // sequence gives. In the second case 中 is complete and must survive the cut-off sequence after
  // it.
  const struct {
    std::string utf8;
    std::string mustStart;
    std::string mustEnd;
  } cases[] = {
      {"a\xC3(", "a", "("},
      {"\xE4\xB8\xAD\xE4\xB8", "\xD6\xD0", ""},
      {"\x80"
       "abc",
       "", "abc"},
  };
  for (const auto& c : cases) {
    const std::string gbk = Recode(c.utf8, kUtf8, kGbk);
    EXPECT_TRUE(gbk.starts_with(c.mustStart)) << testing::PrintToString(gbk);
    EXPECT_TRUE(gbk.ends_with(c.mustEnd)) << testing::PrintToString(gbk);
  }
}

// UTF-8 is given the room its sequences take; bytes that start none still
// come out whole, each a "?".
TEST(CodePagesTest, StrayUtf8BytesEachBecomeOneQuestionMark) {
  // A stray byte gives a whole unit, while 中 takes three bytes for one unit and 😀 four bytes for
  // two. The second case thus turns nine bytes into five units, and the hundred stray bytes need a
  // hundred units, far more than a count of valid sequences would provide.
  const struct {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"\x80\x80\x80\x80"
       "abc",
       u"????abc"},
      {"\xE4\xB8\xAD\xBF\xBF\xF0\x9F\x98\x80", u"中??😀"},
      {std::string(100, '\x80'), std::u16string(100, u'?')},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeToUtf16(c.utf8, kCodePageUtf8), c.wide);
}

TEST(CodePagesTest, MalformedGbkDecodesToWholeCharacters) {
  // A lone lead byte at the end must not swallow or invent a character.
  const std::u16string wide = ToWide("\xD6\xD0\xD6", 3, kGbk);
  // Stops the test here on an empty result, since the next line reads wide[0].
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wide[0], u'\u4E2D');
  for (char16_t unit : wide) EXPECT_FALSE(unit >= 0xD800 && unit <= 0xDFFF);
}

// ---------------------------------------------------------------------------
// Big5 to GBK

TEST(CodePagesTest, Big5ToGbkKeepsTheCharacters) {
  // The trail byte of 繁 is 0x63, an ASCII "c", so a converter that looked at single bytes would
  // break the character apart.
  const struct {
    std::string big5;
    std::u16string wide;
  } cases[] = {
      {"\xAC\xB0", u"為"},
      {"\xA4\xA4\xA4\xE5", u"中文"},
      {"\xC1\x63\xC5\xE9 abc", u"繁體 abc"},
  };
  for (const auto& c : cases) {
    // Checks the table first, so that a wrong fixture is not mistaken for a failure of Recode.
    EXPECT_EQ(ToWide(c.big5.c_str(), 0, kBig5), c.wide) << "fixture is not Big5";
    const std::string gbk = Recode(c.big5, kBig5, kGbk);
    EXPECT_EQ(ToWide(gbk.c_str(), 0, kGbk), c.wide) << testing::PrintToString(gbk);
    EXPECT_TRUE(IsWholeGbk(gbk));
  }
  EXPECT_EQ(Recode("\xAC\xB0", kBig5, kGbk), "\x9E\xE9");  // 為 keeps its traditional form
}

// ---------------------------------------------------------------------------
// Byte swapping

TEST(CodePagesTest, SwapBytePairsLeavesAnOddLastByte) {
  // The length counts bytes and may be less than the string's. With "abcd" and 3, a and b change
  // places, c has no partner within the length, and d lies beyond it.
  const struct {
    std::string bytes;
    int length;
    std::string swapped;
  } cases[] = {
      {"", 0, ""},         {"a", 1, "a"},         {"ab", 2, "ba"},     {"abc", 3, "bac"},
      {"abcd", 4, "badc"}, {"abcde", 5, "badce"}, {"abcd", 2, "bacd"},  // only the given length
      {"abcd", 3, "bacd"},
  };
  for (const auto& c : cases) {
    // The swap works in place, so it gets a copy and c.bytes stays as it was for the message.
    std::string bytes = c.bytes;
    SwapBytePairs(bytes.data(), c.length);
    EXPECT_EQ(bytes, c.swapped) << c.bytes << " length " << c.length;
  }
}

TEST(CodePagesTest, SwapWideBytesCountZeroStopsAtTheZeroUnit) {
  // Four units with a zero as the third. Count 0 swaps the two before it and must leave 0x0506
  // alone.
  std::u16string wide = u"\x0102\x0304\0\x0506"s;
  SwapWideBytes(wide.data(), 0);
  EXPECT_EQ(wide, u"\x0201\x0403\0\x0506"s);

  std::u16string all = u"\x0102\0\x0506"s;
  // An explicit count goes on past the zero unit, so 0x0506 becomes 0x0605 here.
  SwapWideBytes(all.data(), 3);
  EXPECT_EQ(all, u"\x0201\0\x0605"s);
}

}  // namespace
}  // namespace velisto

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Charsets.h"
#include "text/ChineseScript.h"
#include "text/CodePages.h"
#include "text/ScriptTableBuilder.h"
#include "text/TextBuffer.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

std::string Big5(std::string_view utf8) { return Recode(utf8, kCodePageUtf8, kCodePageBig5); }
std::string Utf8OfGbk(std::string_view gbk) { return Recode(gbk, kCodePageGbk, kCodePageUtf8); }

int Length(const std::string& s) { return static_cast<int>(s.size()); }

// ---------------------------------------------------------------------------
// Script mappings

TEST(ChineseScriptTest, MapsEachCharacterToItsCounterpart) {
  const struct {
    std::string text;
    std::string simplified;
    std::string traditional;
  } cases[] = {
      {"後髮臺與麼", "后发台与么", "後髮臺與麼"},
      {"為爲", "为为", "為爲"},
      // As a phrase the transform gives 甚麼; each character on its own must not.
      {"为什么", "为什么", "為什麼"},
      {"搬後", "搬后", "搬後"},
      {"中文，。ぁā", "中文，。ぁā", "中文，。ぁā"},
      {"Hello, world 123\r\n", "Hello, world 123\r\n", "Hello, world 123\r\n"},
      // A cut character is no character: it stays as it is.
      {"後\xE5\x90", "后\xE5\x90", "後\xE5\x90"},
      // Characters beyond the BMP are never taken for Han characters of three bytes.
      {"\xF0\xA0\x80\x80後", "\xF0\xA0\x80\x80后", "\xF0\xA0\x80\x80後"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MapToSimplified(c.text.data(), Length(c.text)), c.simplified);
    EXPECT_EQ(MapToTraditional(c.text.data(), Length(c.text)), c.traditional);
  }
}

// The tables the program keeps were derived from ICU when it was built; they
// must be the ones ICU gives now, for every character of GBK.
TEST(ChineseScriptTest, KeptTablesAreTheOnesIcuGives) {
  const ScriptCodeTables derived = BuildScriptCodeTables();
  ASSERT_EQ(derived.ToSimplified.size(), 0x10000u);
  std::string all, simplified, traditional;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const unsigned code = lead << 8 | trail;
      all += {static_cast<char>(lead), static_cast<char>(trail)};
      for (auto [table, out] : {std::pair{&derived.ToSimplified, &simplified},
                                std::pair{&derived.ToTraditional, &traditional}}) {
        const std::uint16_t mapped = (*table)[code];
        *out += {static_cast<char>(mapped >> 8), static_cast<char>(mapped & 0xFF)};
      }
    }
  }
  const std::string text = Utf8OfGbk(all);
  EXPECT_EQ(Utf8OfGbk(simplified), MapToSimplified(text.data(), Length(text)));
  EXPECT_EQ(Utf8OfGbk(traditional), MapToTraditional(text.data(), Length(text)));
  EXPECT_NE(simplified, all) << "the tables map something";
}

TEST(ChineseScriptTest, LengthZeroStopsAtTheFirstZeroByte) {
  const std::string text = "後\0後"s;
  EXPECT_EQ(MapToSimplified(text.c_str(), 0), "后");
  EXPECT_EQ(MapToSimplified(text.data(), Length(text)), "后\0后"s);
}

// Traditional forms are the ones Big5 holds, so that Big5 output keeps them.
TEST(ChineseScriptTest, TraditionalFormsAreTheOnesBig5Holds) {
  const struct {
    std::string text;
    std::string big5;
  } cases[] = {
      {"为", "\xAC\xB0"},
      {"后来 abc\r\n", Big5("後來 abc\r\n")},
      // The transform's own choices here, 啓 and 鈎, are missing from Big5.
      {"启钩", Big5("啟鉤")},
      {"ā", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Big5(MapToTraditional(c.text.data(), Length(c.text))), c.big5);
  }
}

// ---------------------------------------------------------------------------
// In-place forms

TEST(ChineseScriptTest, InPlaceFormsReplaceTheBufferUpToTheFirstZeroByte) {
  using InPlace = void (*)(TextBuffer&);
  const struct {
    const char* name;
    InPlace convert;
    std::string text;
    std::string expected;
  } cases[] = {
      {"MapToSimplified", MapToSimplified, "後來", "后来"},
      {"MapToSimplified", MapToSimplified, "後\0後"s, "后"},
      {"MapToTraditional", MapToTraditional, "为后", "為後"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuffer buffer;
    buffer.Assign(c.text);
    c.convert(buffer);
    EXPECT_EQ(buffer.View(), c.expected);

    TextBuffer empty;
    c.convert(empty);
    EXPECT_EQ(empty.Length(), 0);
  }
}

}  // namespace
}  // namespace velisto

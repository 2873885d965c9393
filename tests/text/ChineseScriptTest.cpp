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

// Texts are written in UTF-8 here; the ANSI code page is GBK.
std::string Gbk(std::string_view utf8) { return AnsiFromUtf8(utf8); }
std::string Big5(std::string_view utf8) {
  return EncodeFromUtf16(DecodeToUtf16(utf8, kCodePageUtf8), kCodePageBig5);
}
std::u16string FromBig5(const std::string& big5) { return DecodeToUtf16(big5, kCodePageBig5); }

int Length(const std::string& s) { return static_cast<int>(s.size()); }

// A mapping of GBK bytes, as the in-place forms make it on a thread that
// holds GBK texts.
std::string OnGbk(void (*map)(TextBuffer&), const std::string& gbk) {
  TextBuffer buffer;
  buffer.Assign(gbk);
  map(buffer);
  return std::string(buffer.View());
}

// ---------------------------------------------------------------------------
// Script mappings

TEST(ChineseScriptTest, MapsEachCharacterToItsCounterpart) {
  const struct {
    std::string text;
    std::string simplified;
    std::string traditional;
  } cases[] = {
      {Gbk("後髮臺與麼"), Gbk("后发台与么"), Gbk("後髮臺與麼")},
      {Gbk("為爲"), Gbk("为为"), Gbk("為爲")},
      // As a phrase the transform gives 甚麼; each character on its own must not.
      {Gbk("为什么"), Gbk("为什么"), Gbk("為什麼")},
      // The trail byte of 搬 equals the lead byte of 後.
      {Gbk("搬後"), Gbk("搬后"), Gbk("搬後")},
      {Gbk("中文，。ぁā"), Gbk("中文，。ぁā"), Gbk("中文，。ぁā")},
      {"Hello, world 123\r\n", "Hello, world 123\r\n", "Hello, world 123\r\n"},
      // A last lead byte has no trail byte to form a character with.
      {Gbk("後") + "\xE1", Gbk("后") + "\xE1", Gbk("後") + "\xE1"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const std::string utf8 = Utf8FromAnsi(c.text);
    SCOPED_TRACE(utf8);
    EXPECT_EQ(OnGbk(MapToSimplified, c.text), c.simplified);
    EXPECT_EQ(OnGbk(MapToTraditional, c.text), c.traditional);
    // The copying forms map UTF-8 text.
    EXPECT_EQ(MapToSimplified(utf8.data(), Length(utf8)), Utf8FromAnsi(c.simplified));
    EXPECT_EQ(MapToTraditional(utf8.data(), Length(utf8)), Utf8FromAnsi(c.traditional));
  }
  // A cut character is left as it is.
  EXPECT_EQ(MapToSimplified("後\xE5\xBE", 0), "后\xE5\xBE");
  EXPECT_EQ(MapToTraditional("\xE5后", 0), "\xE5後");
}

// The tables the program keeps were derived from ICU when it was built; they
// must be the ones ICU gives now, for every double-byte code.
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
  EXPECT_EQ(simplified, OnGbk(MapToSimplified, all));
  EXPECT_EQ(traditional, OnGbk(MapToTraditional, all));
  EXPECT_NE(simplified, all) << "the tables map something";
}

TEST(ChineseScriptTest, LengthZeroStopsAtTheFirstZeroByte) {
  const std::string text = "後"s + '\0' + "後";
  EXPECT_EQ(MapToSimplified(text.c_str(), 0), "后");
  EXPECT_EQ(MapToSimplified(text.data(), Length(text)), "后"s + '\0' + "后");
}

// ---------------------------------------------------------------------------
// Big5

TEST(ChineseScriptTest, GbkToBig5GivesTraditionalFormsBig5Holds) {
  const struct {
    std::string gbk;
    std::u16string big5Text;
  } cases[] = {
      {Gbk("为"), u"為"},
      {Gbk("后来 abc\r\n"), u"後來 abc\r\n"},
      // The transform's own choices here, 啓 and 鈎, are missing from Big5.
      {Gbk("启钩"), u"啟鉤"},
      {Gbk("ā"), u"?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8FromAnsi(c.gbk));
    EXPECT_EQ(FromBig5(GbkToBig5Traditional(c.gbk.data(), Length(c.gbk))), c.big5Text);
  }
  EXPECT_EQ(GbkToBig5Traditional(Gbk("为").c_str(), 0), "\xAC\xB0"s);
}

TEST(ChineseScriptTest, Big5ToGbkSimplified) {
  const std::string big5 = Big5("後來為 abc");
  EXPECT_EQ(Big5ToGbkSimplified(big5.data(), Length(big5)), Gbk("后来为 abc"));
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
      {"MapToSimplified", MapToSimplified, Gbk("後來"), Gbk("后来")},
      {"MapToSimplified", MapToSimplified, Gbk("後") + '\0' + Gbk("後"), Gbk("后")},
      {"MapToTraditional", MapToTraditional, Gbk("为后"), Gbk("為後")},
      {"Big5ToGbk", Big5ToGbk, Big5("後來"), Gbk("後來")},
      {"Big5ToGbkSimplified", Big5ToGbkSimplified, Big5("後來"), Gbk("后来")},
      {"GbkToBig5Traditional", GbkToBig5Traditional, Gbk("为后"), Big5("為後")},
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

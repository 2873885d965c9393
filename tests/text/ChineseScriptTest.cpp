#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Charsets.h"
#include "text/ChineseScript.h"
#include "text/TraditionalOnlyBuilder.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

std::string Convert(ScriptMapping mapping, const std::string& text) {
  const ScriptConverter& converter = ScriptConverter::For(mapping);
  EXPECT_EQ(converter.Failure(), "");
  return converter.Convert(text);
}

constexpr ScriptMapping kSimplified{ChineseForm::Simplified};
constexpr ScriptMapping kTraditional{ChineseForm::Traditional};
constexpr ScriptMapping kTaiwan{ChineseForm::Taiwan};
constexpr ScriptMapping kTaiwanIdioms{ChineseForm::TaiwanIdioms};
constexpr ScriptMapping kHongKong{ChineseForm::HongKong};

// Words whose characters stand for several: by words, each gets its own.
TEST(ChineseScriptTest, WordsPickTheFormTheyNeed) {
  const struct {
    const char* simplified;
    const char* traditional;
  } words[] = {
      {"头发", "頭髮"}, {"发现", "發現"}, {"干部", "幹部"},     {"干燥", "乾燥"},
      {"皇后", "皇后"}, {"后来", "後來"}, {"关系", "關係"},     {"联系", "聯繫"},
      {"一只", "一隻"}, {"钟情", "鍾情"}, {"钟表", "鐘錶"},     {"人云亦云", "人云亦云"},
      {"复杂", "複雜"}, {"范围", "範圍"}, {"范仲淹", "范仲淹"}, {"里面", "裏面"},
      {"面条", "麪條"}, {"台风", "颱風"}, {"冲突", "衝突"},     {"制造", "製造"},
      {"余下", "餘下"}, {"须发", "鬚髮"}, {"汇集", "彙集"},     {"几乎", "幾乎"},
      {"舍得", "捨得"}, {"占据", "佔據"}, {"注释", "註釋"},     {"周末", "週末"},
  };
  for (const auto& w : words) {
    SCOPED_TRACE(w.simplified);
    EXPECT_EQ(Convert(kTraditional, w.simplified), w.traditional);
    // In a traditional text: one that holds a character only such texts use.
    EXPECT_EQ(Convert(kSimplified, std::string("國") + w.traditional),
              std::string("国") + w.simplified);
  }
}

TEST(ChineseScriptTest, RegionsHaveTheirOwnForms) {
  const struct {
    ScriptMapping mapping;
    const char* text;
    const char* mapped;
  } cases[] = {
      {kTaiwan, "里面 软件", "裡面 軟件"},
      {kTaiwanIdioms, "软件 鼠标", "軟體 滑鼠"},
      {kHongKong, "里面", "裏面"},
      {{ChineseForm::Simplified, ChineseOrigin::Taiwan}, "裡面 軟體", "里面 软体"},
      {{ChineseForm::Simplified, ChineseOrigin::TaiwanIdioms}, "軟體", "软件"},
      {{ChineseForm::Simplified, ChineseOrigin::HongKong}, "裏面", "里面"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Convert(c.mapping, c.text), c.mapped);
  }
}

// Every character of GB2312, the simplified standard, in one text: the
// default leaves it exactly as it is, and so any simplified book.
TEST(ChineseScriptTest, ASimplifiedTextIsLeftExactlyAsItIs) {
  std::string gb2312;
  for (unsigned lead = 0xA1; lead <= 0xF7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail)
      gb2312 += {static_cast<char>(lead), static_cast<char>(trail)};
  const std::string text = Recode(gb2312, kCodePageGbk, kCodePageUtf8) +
                           "俱乐部 著名 姊妹 摔跤 慰藉 乾坤 乾隆 后来 於是 夥伴 徵求 麽";
  EXPECT_FALSE(ScriptConverter::HoldsTraditionalOnly(text));
  EXPECT_EQ(Convert(kSimplified, text), text);
  EXPECT_TRUE(ScriptConverter::HoldsTraditionalOnly("乾坤 國"));
  EXPECT_EQ(Convert(kSimplified, "後來的國家"), "后来的国家");
}

// The characters the program was built with are the ones the installed
// OpenCC's dictionaries give now.
TEST(ChineseScriptTest, TraditionalOnlyCharactersAreTheInstalledOpenCCs) {
  const std::vector<char16_t> characters = BuildTraditionalOnly();
  ASSERT_GT(characters.size(), 1000u);
  for (char16_t c = 1; c < 0xD800; ++c) {
    const std::string text = EncodeFromUtf16({&c, 1}, kCodePageUtf8);
    const bool listed = std::binary_search(characters.begin(), characters.end(), c);
    ASSERT_EQ(ScriptConverter::HoldsTraditionalOnly(text), listed) << std::hex << int{c};
  }
}

// OpenCC takes valid UTF-8 alone; other bytes stay where they are.
TEST(ChineseScriptTest, BytesThatAreNotUtf8StayAndTheTextAroundThemIsMapped) {
  EXPECT_EQ(Convert(kTraditional, "头发\xFF后来\xE4\xB8"), "頭髮\xFF後來\xE4\xB8");
  EXPECT_EQ(Convert(kTraditional, "后\0来"s), "後\0來"s);
  EXPECT_EQ(Convert(kSimplified, "\xED\xB2\x81國"), "\xED\xB2\x81国");
  EXPECT_EQ(Convert(kTraditional, ""), "");
}

TEST(ChineseScriptTest, TitlesAreMappedAsTextsAre) {
  std::string a = "头发", b = "第一回\n后来", c = "", d = "干部";
  ScriptConverter::For(kTraditional).ConvertAll({&a, &b, &c, &d});
  EXPECT_EQ(a, "頭髮");
  EXPECT_EQ(b, "第一回\n後來");
  EXPECT_EQ(c, "");
  EXPECT_EQ(d, "幹部");
}

// Big5 holds every character of Taiwan's forms.
TEST(ChineseScriptTest, TaiwanFormsAreAllInBig5) {
  const std::string text = "头发干部关系联系一只钟情复杂范围启钩为后来里面着想";
  const std::string mapped = Convert(kTaiwan, text);
  EXPECT_EQ(Recode(mapped, kCodePageUtf8, kCodePageBig5).find('?'), std::string::npos) << mapped;
}

}  // namespace
}  // namespace velisto

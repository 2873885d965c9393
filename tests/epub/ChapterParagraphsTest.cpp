/*
 * Runs chapter titles and texts through ChapterParagraphs and compares the paragraphs that come
 * out, each held as its list of lines. Laid calls Next until it returns false and gathers the
 * results, so one table of cases can cover line breaks, indentation, line separators and a title
 * repeated at the head of the text. A second test calls SameTitle directly, for what counts as the
 * same title.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epub/ChapterParagraphs.h"

namespace velisto {
namespace {

using Paragraphs = std::vector<std::vector<std::string>>;

Paragraphs Laid(const std::string& title, const std::string& text) {
  ChapterParagraphs paragraphs(title, text);
  Paragraphs out;
  // Next fills this one vector again for each paragraph with views. Each paragraph is copied into
  // strings of its own before the next call, so the result outlives paragraphs.
  std::vector<std::string_view> lines;
  while (paragraphs.Next(lines)) out.emplace_back(lines.begin(), lines.end());
  return out;
}

TEST(ChapterParagraphs, OneIndentLineSeparatorsAndNoRepeatedTitle) {
  struct Case {
    const char* Name;
    std::string Title, Text;
    Paragraphs Expected;
  };
  // The outer list holds paragraphs and the inner one the lines that U+2028 makes within a
  // paragraph: 一, two separators, 二 is one paragraph of three lines, the middle one empty. An
  // empty outer list means that the first Next already returned false.
  const std::vector<Case> cases = {
      {"lines of every break", "题", "一\r\n二\n三\r四\r\n", {{"一"}, {"二"}, {"三"}, {"四"}}},
      {"blank lines are no paragraphs",
       "题",
       "\r\n  \r\n一\r\n\t\u3000\r\n\r\n二",
       {{"一"}, {"二"}}},
      {"the source's indentation of every kind goes",
       "题",
       "\u3000\u3000全角\r\n    半角\r\n\t制表\r\n\u00A0不断\r\n\u3000 \t\u00A0混合\r\n不缩进",
       {{"全角"}, {"半角"}, {"制表"}, {"不断"}, {"混合"}, {"不缩进"}}},
      {"spaces inside and at the end stay",
       "题",
       "\u3000\u3000甲\u3000乙 丙 ",
       {{"甲\u3000乙 丙 "}}},
      {"a line separator breaks its paragraph",
       "题",
       "\u3000\u3000一行\u2028二行\r\n下段",
       {{"一行", "二行"}, {"下段"}}},
      {"two separators leave an empty line between", "题", "一\u2028\u2028二", {{"一", "", "二"}}},
      {"separators at either end break nothing", "题", "\u2028一\u2028 \u2028", {{"一"}}},
      {"indentation after leading separators goes too", "题", "\u2028\u3000\u3000甲", {{"甲"}}},
      {"a line of separators is no paragraph", "题", "\u2028\u2028\r\n一", {{"一"}}},
      {"the title repeated as the first line",
       "第一章 开始",
       "第一章 开始\r\n\u3000\u3000正文",
       {{"正文"}}},
      {"after blank lines, indented, spaced another way",
       "第一章 开始",
       "\r\n\r\n\u3000\u3000第一章\u3000\u3000开始 \r\n正文",
       {{"正文"}}},
      {"full-width digits and letters", "第1章 Ａ计划", "第１章　A计划\r\n正文", {{"正文"}}},
      {"without the space", "第一章 开始", "第一章开始\n正文", {{"正文"}}},
      {"a longer first line is text",
       "第一章 开始",
       "第一章 开始了\n正文",
       {{"第一章 开始了"}, {"正文"}}},
      {"the title later on is text", "第一章", "序\n第一章\n正文", {{"序"}, {"第一章"}, {"正文"}}},
      {"only the first repeat goes", "第一章", "第一章\n第一章\n正文", {{"第一章"}, {"正文"}}},
      {"a line of separators before the title", "第一章", "\u2028\n第一章\n正文", {{"正文"}}},
      {"a chapter that is its title alone", "第一章", "第一章\r\n", {}},
      {"no title: nothing is taken for it", "", "\u3000\u3000\n正文", {{"正文"}}},
      {"other punctuation is not white space", "第一章 开始", "第一章：开始\n", {{"第一章：开始"}}},
      {"the title after its volume part", "上卷 第一回 甄士隐", "第一回　甄士隐\n正文", {{"正文"}}},
      {"the text mapped to traditional, its title not",
       "第一回 甄士隐梦幻识通灵",
       "第一回 甄士隱夢幻識通靈\n正文",
       {{"正文"}}},
      {"empty", "题", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Laid(c.Title, c.Text), c.Expected);
  }
}

TEST(ChapterParagraphs, SameTitleIgnoresSpacingWidthAndScriptOnly) {
  EXPECT_TRUE(SameTitle("第一章 开始", "第一章 开始"));
  // Spaces are left out of the comparison wherever they stand, not merely trimmed.
  EXPECT_TRUE(SameTitle(" 第一章\u3000开始\t", "第一章开始"));
  EXPECT_TRUE(SameTitle("ＡＢＣ！１２３", "ABC!123"));
  EXPECT_FALSE(SameTitle("第一章", "第二章"));
  EXPECT_FALSE(SameTitle("第一章 开始", "第一章 开"));
  EXPECT_TRUE(SameTitle("紅樓夢", "红楼梦"));
  EXPECT_FALSE(SameTitle("红楼梦", "红楼"));
  // Width is ignored but letter case is not: full-width ＡＢＣ equals ABC, while abc does not.
  EXPECT_FALSE(SameTitle("abc", "ABC"));
  EXPECT_FALSE(SameTitle("", "第一章"));
  // A title of nothing but white space equals the empty title.
  EXPECT_TRUE(SameTitle("\u3000", ""));
  // Bytes that are no UTF-8 compare as they are, never as a space.
  EXPECT_FALSE(SameTitle("\xE3\x80", ""));
  // A stray byte still equals itself, so broken titles can match.
  EXPECT_TRUE(SameTitle("a\xFF", "a\xFF"));
}

}  // namespace
}  // namespace velisto

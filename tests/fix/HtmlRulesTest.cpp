/*
 * Checks the two HTML fix rules: 186, which turns a page into plain text, and 187, which wraps
 * plain text in a page. Most cases build a rule with the helpers below, run it alone through
 * ApplyUtf8, and compare the text and often the changed flag. One test instead runs two rules in a
 * row on a TextFixer, because the second has to work on what the first produced. The expected
 * strings are exact, down to CR LF and spaces.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"
#include "settings/FixRule.h"
#include "support/FixRuleRun.h"

namespace velisto {
namespace {

using test::Applied;

Applied ApplyUtf8(std::string_view utf8, const FixRule& rule) {
  return test::ApplyToText(utf8, rule);
}

// Every rule gets '|' as its last argument. It matters for the replacing rule further down, where
// "a|b" and "A|B" pair up as a to A and b to B.
FixRule Rule(int type, std::string text1 = "", std::string text2 = "", std::string text3 = "",
             int param3 = 0) {
  return test::TextRule(type, std::move(text1), std::move(text2), std::move(text3), param3, '|');
}

const FixRule kHtmlToText = Rule(kHtmlToTextRule);

// param3 comes first because it decides what text1 means: with 1 it is the whole head of the page,
// otherwise the title inside the default head. text2 goes right before the first line of the text,
// and text3 after the closed table.
FixRule TextToHtml(int param3, std::string text1, std::string text2 = "", std::string text3 = "") {
  return Rule(187, std::move(text1), std::move(text2), std::move(text3), param3);
}

// ---------------------------------------------------------------------------
// HTML to text (rule 186)

TEST(HtmlToTextTest, ConvertsMarkupAndEntities) {
  // Breaks in the result come from tags, while those of the source vanish without even a space.
  // Entities are read again after decoding: "&amp;lt;" becomes "&lt;" and then "<;", the semicolon
  // staying because the second reading takes "&lt" without it. Tags are still removed after that,
  // so in "&amp;lt;b>c" the new "<;b>" goes too and only "c" is left. A title loses its content
  // only when it is closed.
  const struct {
    const char* name;
    std::string page;
    std::string expected;
  } cases[] = {
      {"block tags", "<P class=x>One</P><BR>Two", "\r\nOne\r\n\r\nTwo"},
      {"tags with attributes", "<hr size=2>x<br clear=all>y<br/>z", "\r\nx\r\nyz"},
      {"table cells", "<table><tr><td>a</td><td>b</td></tr></table>", "\r\na b "},
      {"entities", "a&nbsp;b&amp;c", "a b&c"},
      {"entity without semicolon", "a&nbspb", "a b"},
      {"entities in any case", "a&NBSP;b&Amp;c", "a b&c"},
      {"quote, greater, less", "&quot;x&quot; 3&gt;2 1&lt;2", "\"x\" 3>2 1<2"},
      {"decoded twice", "&amp;lt;", "<;"},
      {"decoded twice, then a tag", "&amp;lt;b>c", "c"},
      {"title", "<title>Book</title>Text", "Text"},
      {"title in any case", "<TITLE>Book</Title>Text", "Text"},
      {"unclosed title", "<title>Book", "Book"},
      {"scripts and styles",
       "a<script type=x>if (a<b) f();</script>b<STYLE>p {}</style>c<SCRIPT>x</SCRIPT>d", "abcd"},
      {"source line breaks", "One\r\nTwo\r\nThree", "OneTwoThree"},
      {"lines are trimmed", "  One  \r\n\tTwo", "OneTwo"},
      {"Chinese", "<p>第一章</p>正文", "\r\n第一章\r\n正文"},
      {"GBK entities", "&#8220;&#8221;&#8212;&sect;&plusmn;&deg;&pound;&yen;", "“”—§±°￡￥"},
      {"GBK entities without semicolons", "&#8220&#8221&#8212&sect&plusmn&deg&pound&yen",
       "“”—§±°￡￥"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Applied r = ApplyUtf8(c.page, kHtmlToText);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

TEST(HtmlToTextTest, FirstPreformattedBlockKeepsItsLayout) {
  // Only the first closed PRE block keeps its breaks, indents and entities. Later or unclosed ones
  // are treated as ordinary markup, whose source lines are trimmed while the tags still stand: "
  // c" follows its tag on the line and keeps its spaces, "  d" starts a line and loses them, which
  // gives "  cd".
  const struct {
    const char* name;
    std::string page;
    std::string expected;
  } cases[] = {
      {"two blocks", "<pre>  a\r\n  b</pre>\r\n<p>x</p>\r\n<PRE>  c\r\n  d</PRE>",
       "  a\r\n  b\r\nx\r\n  cd"},
      {"entities inside stay encoded", "<pre>x&amp;y</pre>z&amp;", "x&amp;yz&"},
      {"unclosed block", "<pre>  a\r\n  b", "  ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApplyUtf8(c.page, kHtmlToText).text, c.expected);
  }
}

TEST(HtmlToTextTest, TextWithoutMarkupReportsNoChange) {
  // A lone "<", ">" or "&" forms no tag or entity, so the text must come back as it was and the
  // rule must not report a change.
  for (const std::string text : {"纯文本 text", "x<y", "a > b", "a & b"}) {
    SCOPED_TRACE(text);
    const Applied r = ApplyUtf8(text, kHtmlToText);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.text, text);
  }
}

// The rule runs several steps internally; the rules after it must still read its result.
TEST(HtmlToTextTest, LaterRulesReadItsResult) {
  // In the second page the letters inside the PRE block must change as well, which shows that the
  // block kept apart is back in the text before the next rule runs.
  const FixRule upper = Rule(181, "a|b", "A|B", "", 1);
  const struct {
    std::string page;
    std::string expected;
  } cases[] = {
      {"<p>a</p>b", "\r\nA\r\nB"},
      {"<pre>a\r\nb</pre><p>a", "A\r\nB\r\nA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    // ApplyUtf8 takes a single rule, so the fixer is driven directly here.
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(c.page);
    const std::vector<FixRule> rules = {kHtmlToText, upper};
    EXPECT_TRUE(fixer.ApplyRules(rules));
    EXPECT_EQ(fixer.ResultText(), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Text to an HTML page (rule 187)

const std::string kPageEnd = "</td></tr></table>\r\n";
// Kept apart from kPageEnd because Text3 is written between the two.
const std::string kDocumentEnd = "\r\n</body>\r\n</html>\r\n";

TEST(HtmlPageTest, EscapesTheTextAndMarksItsLines) {
  // Each line gets a break tag in front and keeps its own CR LF, so a blank line is a bare tag and
  // even an empty text has one. A space becomes one "&nbsp;" and a tab four. The "&" of these
  // entities is not escaped again.
  const struct {
    const char* name;
    std::string text;
    FixRule rule;
    std::string expected;
  } cases[] = {
      {"own head", "a b", TextToHtml(1, "H"), "H<br>a&nbsp;b" + kPageEnd + kDocumentEnd},
      {"escapes", "&<>\"\tx", TextToHtml(1, "H"),
       "H<br>&amp;&lt;&gt;&quot;&nbsp;&nbsp;&nbsp;&nbsp;x" + kPageEnd + kDocumentEnd},
      {"lines", "a\r\nb\r\n\r\nc", TextToHtml(1, ""),
       "<br>a\r\n<br>b\r\n<br>\r\n<br>c" + kPageEnd + kDocumentEnd},
      {"before and after the text", "x", TextToHtml(1, "H", "<table><tr><td>", "T"),
       "H<table><tr><td><br>x" + kPageEnd + "T" + kDocumentEnd},
      {"empty text", "", TextToHtml(1, "H"), "H<br>" + kPageEnd + kDocumentEnd},
      {"Chinese", "中 文", TextToHtml(1, "H"), "H<br>中&nbsp;文" + kPageEnd + kDocumentEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Applied r = ApplyUtf8(c.text, c.rule);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

TEST(HtmlPageTest, DefaultHeadCarriesTheTitleAndStyleSheet) {
  // Compared byte for byte, tabs and CR LF included. P is styled twice on purpose of the expected
  // text: the second rule sets no TEXT-INDENT, so the 2em of the first stays in force.
  const std::string head =
      "<HTML><HEAD><TITLE>Darnix 电子书专家 - 书名</TITLE>\r\n"
      "<META http-equiv=Content-Type content=\"text/html; CHARSET=gb2312\">\r\n"
      "<META http-equiv=Content-Language content=zh-CN>\r\n"
      "</HEAD>\r\n"
      "<style>\r\n"
      "P {\tTEXT-INDENT: 2em; FONT-FAMILY: \"宋体\"}\r\n"
      ".title {\tFONT-WEIGHT: bold; FONT-SIZE: 18pt; COLOR: #ff6666; TEXT-INDENT: 2em; "
      "FONT-FAMILY: \"楷体_GB2312\"}\r\n"
      ".title2 {\tFONT-WEIGHT: bold; FONT-SIZE: 14pt; COLOR: #ff6666; FONT-FAMILY: \"宋体\"}\r\n"
      ".booktitle {\tFONT-WEIGHT: bold; FONT-SIZE: 16pt; FONT-FAMILY: \"楷体_GB2312\"}\r\n"
      ".authorname {\tFONT-SIZE: 12pt; FONT-FAMILY: \"宋体\"}\r\n"
      ".headtitle {\tFONT-SIZE: 10pt; FONT-FAMILY: \"楷体_GB2312\"}\r\n"
      ".parttitle {\tFONT-SIZE: 12pt; FONT-FAMILY: \"楷体_GB2312\"}\r\n"
      ".paraword {\tFONT-SIZE: 12pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n"
      "BODY {\tFONT-SIZE: 10pt; FONT-FAMILY: \"宋体\"}\r\n"
      "PRE {\tFONT-SIZE: 12pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n"
      "BR {\tFONT-SIZE: 12pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n"
      "P {\tFONT-SIZE: 10pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n"
      "TABLE {\tFONT-SIZE: 12pt; FONT-FAMILY: \"宋体\"}\r\n"
      "TD {\tFONT-SIZE: 10pt; FONT-FAMILY: \"宋体\"}\r\n"
      "A:visited {\tCOLOR: black; TEXT-DECORATION: none}\r\n"
      "A:link {\tCOLOR: black; TEXT-DECORATION: none}\r\n"
      "A:hover {\tBACKGROUND-COLOR: #ffcccc; TEXT-DECORATION: underline}\r\n"
      "</style>\r\n"
      "<BODY text=#000000 bgColor=#ffffed>\r\n";
  // Any Param3 other than 1 takes the default head, with Text1 as the title.
  for (const int param3 : {0, 2}) {
    SCOPED_TRACE(param3);
    const Applied r = ApplyUtf8("正文", TextToHtml(param3, "书名", "<div>", "T"));
    EXPECT_TRUE(r.changed);
    // Text2 follows the BODY tag directly, before the break tag of the first line.
    EXPECT_EQ(r.text, head + "<div><br>正文" + kPageEnd + "T" + kDocumentEnd);
  }
}

}  // namespace
}  // namespace velisto

#include <gtest/gtest.h>

#include <string>

#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"
#include "settings/FixRule.h"

namespace velisto {
namespace {

struct Case {
  std::string text;
  std::string expected;
};

void ExpectLayout(const Case& c) {
  SCOPED_TRACE(c.text);
  FixRule rule;
  rule.Type = 185;
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  fixer.SetText(c.text);
  EXPECT_TRUE(fixer.ApplyRule(rule));
  EXPECT_EQ(fixer.ResultText(), c.expected);
}

TEST(SourceLayoutRuleTest, PutsBracesOnTheirOwnLinesAndIndentsBlocks) {
  // Old indentation is thrown away and rebuilt from the depth of the braces: in the second row
  // "c;" stands inside two blocks and gets two tabs. New breaks copy the form the text already
  // uses, and CR LF serves where it has none.
  const Case cases[] = {
      {"if(x){y;}", "if(x)\r\n{\r\n\ty;\r\n}"},
      {"a{b{c;}d;}", "a\r\n{\r\n\tb\r\n\t{\r\n\t\tc;\r\n\t}\r\n\td;\r\n}"},
      {"a{b{c;}}", "a\r\n{\r\n\tb\r\n\t{\r\n\t\tc;\r\n\t}\r\n}"},
      {"if (x) { y; }", "if (x)\r\n{\r\n\ty;\r\n}"},
      {"  if (x)\t\r\n  {\r\n y;\r\n}", "if (x)\r\n{\r\n\ty;\r\n}"},
      // A text whose lines end in LF alone keeps its form.
      {"f()\n{\ny;\n}\nz;", "f()\n{\n\ty;\n}\nz;"},
      {"a;\n\nb;", "a;\n\nb;"},
      {"f(){\ry;}", "f()\r{\r\ty;\r}"},
      {"x;", "x;"},
  };
  for (const Case& c : cases) ExpectLayout(c);
}

TEST(SourceLayoutRuleTest, LeavesLiteralsAndCommentsAlone) {
  const Case cases[] = {
      {"s = \"{a}\";", "s = \"{a}\";"},
      {"s = \"a\\\"{\";", "s = \"a\\\"{\";"},
      {"c = '\\\\'; d = '{';", "c = '\\\\'; d = '{';"},
      // A byte that starts no character is one of its own: the backslash
      // after it still escapes the quote.
      {"s = \"\xE5\\\"{\";", "s = \"\xE5\\\"{\";"},
      {"s = \"甲\"; t = \"{\";", "s = \"甲\"; t = \"{\";"},
      {"// {x}\r\n/* {y}\r\n} */z;", "// {x}\r\n/* {y}\r\n} */z;"},
      {"x; // {\r\ny;", "x; // {\r\ny;"},
      {"u = \"a//b\";\r\nc;", "u = \"a//b\";\r\nc;"},
  };
  for (const Case& c : cases) ExpectLayout(c);
}

TEST(SourceLayoutRuleTest, IndentsContinuedLines) {
  // A line that ends in an operator or a comma continues on the next, even past a trailing comment
  // or a blank line. In the fourth row "b);" gets one tab for the block and one for the
  // continuation. A brace after "while (x)" is not a continuation.
  const Case cases[] = {
      {"x = a +\r\nb;", "x = a +\r\n\tb;"},
      {"x = a + // sum\r\nb;", "x = a + // sum\r\n\tb;"},
      {"x = a +\r\n\r\nb;", "x = a +\r\n\r\n\tb;"},
      {"f(){g(a,\r\nb);}", "f()\r\n{\r\n\tg(a,\r\n\t\tb);\r\n}"},
      {"while (x)\r\n{\r\n}", "while (x)\r\n{\r\n}"},
  };
  for (const Case& c : cases) ExpectLayout(c);
}

// Nesting deeper than any program has is indented no deeper than a set
// limit, so that the layout of a text grows with the text, not its square.
TEST(SourceLayoutRuleTest, DeepNestingStaysLinear) {
  for (const std::string& text : {[] {
                                    std::string lines;
                                    for (int i = 0; i < 100000; ++i) lines += "{\n";
                                    return lines;
                                  }(),
                                  std::string(2000000, '{')}) {
    FixRule rule;
    rule.Type = 185;
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(text);
    EXPECT_TRUE(fixer.ApplyRule(rule));
    const std::string_view out = fixer.ResultText();
    EXPECT_LE(out.size(), 40 * text.size());
    const size_t last = out.rfind('{');
    ASSERT_NE(last, std::string_view::npos);
    const size_t lineStart = out.find_last_of("\r\n", last) + 1;
    EXPECT_EQ(out.substr(lineStart, last + 1 - lineStart), std::string(32, '\t') + "{");
  }
}

}  // namespace
}  // namespace velisto

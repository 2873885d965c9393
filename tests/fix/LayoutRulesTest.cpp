#include <gtest/gtest.h>

#include <span>
#include <string>

#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"
#include "settings/FixRule.h"

namespace velisto {
namespace {

// Widths are counted in GBK, where "啊" takes two bytes.
struct Row {
  FixRule rule;
  std::string text;
  std::string expected;
  bool changed;
};

FixRule Rule(int type, int param1 = 0, int param2 = 0) { return RuleOf(type, param1, param2); }

void ExpectRows(std::span<const Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "rule " << row.rule.Type << " (" << row.rule.Param1 << ", "
                                    << row.rule.Param2 << ") on \"" << row.text << "\"");
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(row.text);
    EXPECT_EQ(fixer.ApplyRule(row.rule), row.changed);
    EXPECT_EQ(fixer.ResultText(), row.expected);
  }
}

TEST(LayoutRuleBlanksTest, RemovesSelectedBlanksAtCharacterStarts) {
  const Row rows[] = {
      {Rule(101), "a  b\tc", "abc", true},
      {Rule(102), "a  b\tc", "ab\tc", true},
      {Rule(103), "a　　b c", "ab c", true},
      {Rule(104), "a\t\tb c", "ab c", true},
      {Rule(101), "a \r\n 　b", "a\r\nb", true},
      {Rule(103), "啊　", "啊", true},
      // The trail byte of 啊 and the lead byte of “ look like a full-width space.
      {Rule(103), "啊“", "啊“", false},
      // A lone LF is a break of its own: the space after it is a space.
      {Rule(102), "a\n bc", "a\nbc", true},
      {Rule(102), "abc", "abc", false},
  };
  ExpectRows(rows);
}

TEST(LayoutRuleIndentTest, IndentsEveryLineButBlankOnes) {
  const Row rows[] = {
      {Rule(112), "a\r\n\r\nbcd", " a\r\n\r\n bcd", true},
      {Rule(113), "a\r\nbc", "　a\r\n　bc", true},
      // The last CR keeps its LF, even as the text's last but one byte.
      {Rule(113), "a\r\nb", "　a\r\n　b", true},
      {Rule(114), "ab", "\tab", true},
      {Rule(111, 7, 2), "a\r\nbc", "  　　\t\ta\r\n  　　\t\tbc", true},
      {Rule(111, 2, 1), "a\r\nbc", "　a\r\n　bc", true},
      {Rule(111, 7, 0), "ab", "ab", false},
      // A final CR LF is part of the last line, so nothing follows it.
      {Rule(112), "ab\r\n", " ab\r\n", true},
  };
  ExpectRows(rows);
}

TEST(LayoutRuleBreakRunsTest, RewritesBlankLinesAndJoins) {
  const Row rows[] = {
      {Rule(115), "a\r\n\r\n\r\nbcd", "a\r\nbcd", true},
      {Rule(116), "a\r\n\r\n\r\nbcd", "a\r\n\r\nbcd", true},
      {Rule(117), "a\r\n\r\n\r\nbcd", "a\r\n\r\nbcd", true},
      {Rule(118), "a\r\n\r\n\r\nbcd", "abcd", true},
      // The last LF has only one byte after it, so it is no break.
      {Rule(115), "a\r\n\r\n\r\nb", "a\r\n\nb", true},
      {Rule(115), "a\r\nbc", "a\r\nbc", false},
      // Text with lines ending in LF alone, or CR alone, keeps its form.
      {Rule(115), "a\nbc", "a\nbc", false},
      {Rule(115), "a\n\nb\n", "a\nb\n", true},
      {Rule(115), "a\r\r\rbc", "a\rbc", true},
      // A rewrite into as many bytes is a change too.
      {Rule(115), "a\n\rbc", "a\r\nbc", true},
      {Rule(116), "a\r\n\r\nbc", "a\r\n\r\nbc", false},
      {Rule(116), "a\n\n\n\n\nbc", "a\n\nbc", true},
      // A lone LF among CR LF breaks is one break; nothing after it is lost.
      {Rule(116), "a\r\n\nb\r\n\n\ncd", "a\r\n\r\nb\r\n\r\ncd", true},
      {Rule(117), "a\r\nb\r\n\r\n\r\n\r\ncd", "a\r\n\r\nb\r\n\r\ncd", true},
      {Rule(117), "a\r\n\r\nbc", "a\r\n\r\nbc", false},
      {Rule(118), " a \r\n\t　bc", "abc", true},
      // The trimming alone is a change.
      {Rule(118), " ab", "ab", true},
      {Rule(118), "ab\r\n", "ab\r\n", false},
      {Rule(119), "one\r\ntwo\r\n\r\n　three", "onetwo\r\n\r\n　three", true},
      {Rule(119), "one\r\n two\r\n\tthree", "one\r\n two\r\n\tthree", false},
      {Rule(119), "one\n　two", "one\n　two", false},
      {Rule(119), "one\ntwo\n\nthree", "onetwo\n\nthree", true},
      {Rule(119), "a\r\n\r\n\r\nbc", "a\r\n\r\n\r\nbc", false},
      {Rule(121), "a\r\nb\r\n\r\ncd", "a\r\n\r\nb\r\n\r\n\r\ncd", true},
      {Rule(121), "abc\r\n", "abc\r\n", false},
  };
  ExpectRows(rows);
}

TEST(LayoutRuleBreakRunsTest, JoinedTextFeedsTheNextRule) {
  const FixRule rules[] = {Rule(118), Rule(112)};
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  fixer.SetText(" a \r\n bc");
  EXPECT_TRUE(fixer.ApplyRules(rules));
  EXPECT_EQ(fixer.ResultText(), " abc");
}

TEST(LayoutRuleHardWrapTest, BreaksLinesAtTheWidth) {
  const Row rows[] = {
      {Rule(120, 4), "abcdef", "abcd\r\nef", true},
      {Rule(120, 4), "abc啊", "abc\r\n啊", true},
      {Rule(120, 4), "ab啊c", "ab啊\r\nc", true},
      {Rule(120, 4), "啊啊啊", "啊啊\r\n啊", true},
      {Rule(120, 4), "abcd", "abcd", false},
      {Rule(120, 4), "abc\r\ndefg", "abc\r\ndefg", false},
      {Rule(120, 0), "ab", "\r\na\r\nb", true},
      {Rule(120, -1), "啊a", "\r\n啊\r\na", true},
  };
  ExpectRows(rows);
}

// A character is as wide as the bytes it takes in the fixer's code page, a
// character the code page lacks as wide as its "?".
TEST(LayoutRuleHardWrapTest, CountsWidthsInTheFixersCodePage) {
  const struct {
    int codePage;
    std::string text;
    std::string expected;
  } cases[] = {
      {kCodePageGbk, "啊啊啊", "啊啊\n啊"},
      {kCodePageBig5, "啊啊啊", "啊啊\n啊"},
      {kCodePageUtf8, "啊啊啊", "啊\n啊\n啊"},
      {kCodePageGbk, "한한한한한", "한한한한\n한"},
      {kCodePageGbk, "ab😀cd", "ab😀c\nd"},
      {kCodePageUtf8, "ab😀cd", "ab\n😀\ncd"},
      {kCodePageGbk, "\xE5\xE5\xE5\xE5\xE5", "\xE5\xE5\xE5\xE5\n\xE5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": " << c.text);
    TextFixer fixer(c.codePage, c.codePage);
    fixer.SetText(c.text + "\n");
    EXPECT_TRUE(fixer.ApplyRule(Rule(120, 4)));
    EXPECT_EQ(fixer.ResultText(), c.expected + "\n");
  }
}

// The full-width space is U+3000 whatever the output's code page: in Big5
// too, where the bytes A1 A1 are "﹛" and not a space at all.
TEST(LayoutRuleBlanksTest, TheFullWidthSpaceIsTheSameInEveryOutput) {
  const struct {
    int codePage;
    int rule;
    std::string text;
    std::string expected;
  } cases[] = {
      {kCodePageGbk, 113, "a", "　a"},      {kCodePageUtf8, 113, "a", "　a"},
      {kCodePageBig5, 113, "a", "　a"},     {kCodePageGbk, 103, "　a﹛", "a﹛"},
      {kCodePageBig5, 103, "　a﹛", "a﹛"}, {kCodePageBig5, 105, "　a　", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << ", rule " << c.rule << ": " << c.text);
    TextFixer fixer(kCodePageGbk, c.codePage);
    fixer.SetText(c.text);
    EXPECT_TRUE(fixer.ApplyRule(Rule(c.rule)));
    EXPECT_EQ(fixer.ResultText(), c.expected);
  }
}

TEST(LayoutRuleDropLinesTest, DropsFirstOrLastLines) {
  const Row rows[] = {
      {Rule(188, 1), "a\r\nb\r\ncde", "b\r\ncde", true},
      {Rule(188, 2), "a\r\nb\r\ncde", "cde", true},
      {Rule(188, 3), "a\r\nb\r\ncde", "", true},
      {Rule(188, 1), "a\n\nb\ncd", "\nb\ncd", true},
      {Rule(188, 1), "a\r\nb", "b", true},
      {Rule(188, 0), "ab", "ab", true},
      {Rule(189, 1), "a\r\nb\r\ncde", "a\r\nb\r\n", true},
      {Rule(189, 2), "a\r\nb\r\ncde", "a\r\n", true},
      {Rule(189, 3), "a\r\nb\r\ncde", "", true},
      {Rule(189, 0), "a\r\nb\r\ncde", "a\r\nb\r\ncde", true},
      {Rule(189, 1), "a\r\n\r\nbc", "a\r\n\r\n", true},
      {Rule(189, 1), "a\nb\nc\nd", "a\nb\nc\n", true},
      {Rule(189, 1), "a\r\nb\r\nc", "a\r\nb\r\n", true},
  };
  ExpectRows(rows);
}

}  // namespace
}  // namespace velisto

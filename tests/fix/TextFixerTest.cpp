/*
 * Checks how TextFixer holds its text and runs rules in sequence, then the replacement, region,
 * trimming and line mark rules, and ReplaceTable by itself. Small builders fill a FixRule for each
 * kind of rule. Tests of a single rule mostly go through Apply, which returns text and change flag
 * together; tests of sequences keep a fixer and call SetText, then ApplyRule or ApplyRules, then
 * ResultText. Text and flag are checked side by side because either can be wrong alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fix/ReplaceTable.h"
#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"
#include "settings/FixRule.h"
#include "support/FixRuleRun.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

// The full-width space, U+3000.
const std::string kFw = "　";

using test::Applied;

Applied Apply(std::string_view text, const FixRule& rule) { return test::ApplyToText(text, rule); }

// The text slots change their meaning with the rule type: 181 takes its search and replacement
// lists in the first two, 182 uses all three, and 183 and 184 take their mark from the first. For
// 181 and 182, param3 decides whether case matters.
FixRule Rule(int type, std::string text1 = "", std::string text2 = "", std::string text3 = "",
             int param3 = 0, char separator = 0) {
  return test::TextRule(type, std::move(text1), std::move(text2), std::move(text3), param3,
                        separator);
}

FixRule ReplaceListRule(std::string search, std::string replace, char separator = '|',
                        int exactCase = 1) {
  return Rule(181, std::move(search), std::move(replace), "", exactCase, separator);
}

FixRule RegionRule(std::string start, std::string end, std::string replacement, int exactCase = 1) {
  // The replacement goes into the second slot and the end marker into the third, unlike the order
  // of this function's parameters. Exchanging them would make the rule look for the replacement as
  // the end of a region.
  return Rule(182, std::move(start), std::move(replacement), std::move(end), exactCase);
}

FixRule MarkRule(int type, std::string marker) { return Rule(type, std::move(marker)); }

// ---------------------------------------------------------------------------
// Engine

TEST(TextFixerTest, SetTextStopsAtTheFirstZeroByte) {
  // The s suffix keeps the whole length of the literal. Without it the string would be built from
  // a char pointer and end at the zero byte, so SetText would never see what follows.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"abc", "abc"},
      {"ab\0cd"s, "ab"},
      {"\0cd"s, ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // PrintToString escapes zero bytes and line breaks, which would otherwise garble the trace.
    SCOPED_TRACE(testing::PrintToString(c.text));
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(c.text);
    EXPECT_EQ(fixer.ResultText(), c.expected);
  }
}

TEST(TextFixerTest, EmptyRuleListLeavesTheText) {
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  fixer.SetText("a b\r\nc");
  EXPECT_FALSE(fixer.ApplyRules({}));
  EXPECT_EQ(fixer.ResultText(), "a b\r\nc");
}

TEST(TextFixerTest, UnknownCodesChangeNothing) {
  // The text offers leading and inner blanks, a tab, a full-width space, a line break, a tag and
  // an entity, so a code that wrongly reached a working rule would be likely to show.
  const std::string text = " a\tb " + kFw + "\r\n<p>x&amp;";
  for (const int code : {140, 100, 190, 122, 0, -1}) {
    SCOPED_TRACE(code);
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(text);
    EXPECT_FALSE(fixer.ApplyRule(Rule(code)));
    EXPECT_EQ(fixer.ResultText(), text);
    const std::vector<FixRule> rules = {Rule(code), Rule(code)};
    EXPECT_FALSE(fixer.ApplyRules(rules));
    EXPECT_EQ(fixer.ResultText(), text);
  }
}

// Rules that change nothing (unknown codes, 181 without a search list) write
// nothing, so a wrong swap would hand the next rule a stale buffer.
TEST(TextFixerTest, EachRuleReadsTheLatestText) {
  // In the row with three changes, 105 trims the lines to "one" and "two", 183 puts "> " before
  // each, and 181 turns the words into 1 and 2. Each step finds its input only if it reads the
  // step before. In the last row a becomes x and then a again, so the final text shows only the
  // change of b to y.
  const struct {
    const char* name;
    std::string text;
    std::vector<FixRule> rules;
    bool changed;
    std::string expected;
  } cases[] = {
      {"one rule", "a", {ReplaceListRule("a", "b")}, true, "b"},
      {"no change in between",
       "a",
       {ReplaceListRule("a", "b"), Rule(140), ReplaceListRule("", "x"), RegionRule("[", "]", ""),
        ReplaceListRule("b", "c")},
       true,
       "c"},
      {"no change at the end", "a", {ReplaceListRule("a", "b"), Rule(140)}, true, "b"},
      {"no change at the start", "a", {Rule(140), ReplaceListRule("a", "b")}, true, "b"},
      {"nothing changes", "a", {Rule(140), ReplaceListRule("x", "y")}, false, "a"},
      {"three changes",
       "  one \r\n two",
       {Rule(105), MarkRule(183, "> "), ReplaceListRule("one|two", "1|2")},
       true,
       "> 1\r\n> 2"},
      {"later rule undoes an earlier one",
       "ab",
       {ReplaceListRule("a", "x"), ReplaceListRule("x", "a"), ReplaceListRule("b", "y")},
       true,
       "ay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(c.text);
    // One changing rule is enough for the list to report a change, and a later rule that does
    // nothing does not clear the flag.
    EXPECT_EQ(fixer.ApplyRules(c.rules), c.changed);
    EXPECT_EQ(fixer.ResultText(), c.expected);
  }
}

TEST(TextFixerTest, NewTextReplacesTheResultOfEarlierRules) {
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  fixer.SetText("a");
  const std::vector<FixRule> rules = {ReplaceListRule("a", "b")};
  ASSERT_TRUE(fixer.ApplyRules(rules));
  // SetText discards the b left by the first run. The result is the new text at once, before any
  // rule has run, and the same rules then work on it and give xb.
  fixer.SetText("xa");
  EXPECT_EQ(fixer.ResultText(), "xa");
  EXPECT_TRUE(fixer.ApplyRules(rules));
  EXPECT_EQ(fixer.ResultText(), "xb");
}

// ---------------------------------------------------------------------------
// Scanning conventions: line-break bytes move with the byte after them, and
// the last two bytes of a text are never a line break.

TEST(TextFixerScanTest, LineBreaksMoveWholeAndAloneAndTheTextsLastTwoBytesAreNone) {
  // The rows with 110 show the effect of the last two bytes. In the first of them CR LF ends the
  // text, so it is content and the spaces before it are not at the line's end. A b after it makes
  // it a break, and the spaces go. With two CR LF pairs the first is a break and the second is
  // content.
  const struct {
    std::string text;
    FixRule rule;
    bool changed;
    std::string expected;
  } cases[] = {
      // A lone LF is a break of its own: "<p>" starts right after it.
      {"x\n<p>y", ReplaceListRule("<p>", "P"), true, "x\nPy"},
      {"x\r\n<p>y", ReplaceListRule("<p>", "P"), true, "x\r\nPy"},
      {"x\n\n<p>y", ReplaceListRule("<p>", "P"), true, "x\n\nPy"},
      // Trailing spaces before a final CR LF belong to the line's content.
      {"a  \r\n", Rule(110), false, "a  \r\n"},
      {"a  \r\nb", Rule(110), true, "a\r\nb"},
      {"a  \r\n\r\n", Rule(110), true, "a\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Applied r = Apply(c.text, c.rule);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

// ---------------------------------------------------------------------------
// ReplaceTable

TEST(ReplaceTableTest, BuildsSortedKeysWithTheirValues) {
  // Both lists are split at the separator and paired by position, and empty keys are dropped only
  // after pairing. So "|a||b" with "0|1|2|3" keeps a with 1 and b with 3. The separator 0xFF means
  // no splitting at all: each list is one entry, even with a bar in it.
  const struct {
    const char* name;
    std::string search;
    std::string replace;
    unsigned char separator;
    bool exactCase;
    std::vector<std::string> keys;
    std::vector<std::string> values;
  } cases[] = {
      {"sorted", "b|a|c", "2|1|3", '|', true, {"a", "b", "c"}, {"1", "2", "3"}},
      {"missing values are empty", "x|y", "1", '|', true, {"x", "y"}, {"1", ""}},
      {"shorter key first", "ab|a", "2|1", '|', true, {"a", "ab"}, {"1", "2"}},
      {"0xFF makes one pair", "a|b", "1|2", 0xFF, true, {"a|b"}, {"1|2"}},
      {"separator at the end", "a|b|", "1|2|", '|', true, {"a", "b"}, {"1", "2"}},
      {"empty key skipped with its value", "|a||b", "0|1|2|3", '|', true, {"a", "b"}, {"1", "3"}},
      {"equal keys keep their order",
       "b|a|b",
       "1|2|3",
       '|',
       true,
       {"a", "b", "b"},
       {"2", "1", "3"}},
      {"other separator", "a,b", "1,2", ',', true, {"a", "b"}, {"1", "2"}},
      {"unsigned bytes", "\xB0\xA1|z", "1|2", '|', true, {"z", "\xB0\xA1"}, {"2", "1"}},
      {"exact case: bytes", "b|B|a", "1|2|3", '|', true, {"B", "a", "b"}, {"2", "3", "1"}},
      {"any case: letters lowered", "b|B|a", "1|2|3", '|', false, {"a", "b", "B"}, {"3", "1", "2"}},
      {"any case: lowered past _", "_|A", "1|2", '|', false, {"_", "A"}, {"1", "2"}},
      {"empty search list", "", "1", '|', true, {}, {}},
  };
  // Keys are sorted as unsigned bytes, which puts B0 A1 after z. When case is ignored, they are
  // ordered by their lowered form but stored as given: A counts as a (0x61) and follows the
  // underscore (0x5F), although A itself (0x41) would precede it. Keys that compare equal stay in
  // the order of the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceTable table;
    table.BuildTable(c.search, c.replace, c.separator, c.exactCase);
    EXPECT_EQ(table.Keys(), c.keys);
    EXPECT_EQ(table.Values(), c.values);
    EXPECT_EQ(table.Empty(), c.keys.empty());
  }
}

TEST(ReplaceTableTest, RebuildingReplacesTheOldEntries) {
  ReplaceTable table;
  table.BuildTable("a|b", "1|2", '|', true);
  table.BuildTable("c", "3", '|', true);
  EXPECT_EQ(table.Keys(), std::vector<std::string>{"c"});
  EXPECT_EQ(table.Values(), std::vector<std::string>{"3"});
  table.Clear();
  EXPECT_TRUE(table.Empty());
  // A cleared table must answer -1, not the index of a key it held before.
  EXPECT_EQ(table.MatchAt("c", 1, 0), -1);
}

TEST(ReplaceTableTest, FirstMatchingKeyWins) {
  // MatchAt returns an index into the sorted keys, or -1. A key sorts before the longer keys that
  // begin with it, so at position 0 of abc the key a wins with index 0, and ab and abc are never
  // chosen. At position 1, b gives index 3. Position 3 is the end of the text and matches nothing.
  ReplaceTable table;
  table.BuildTable("ab|a|b|abc", "", '|', true);  // sorted: a, ab, abc, b
  const struct {
    std::string text;
    int pos;
    int expected;
  } cases[] = {
      {"abc", 0, 0}, {"abc", 1, 3}, {"abc", 2, -1}, {"abc", 3, -1}, {"xb", 0, -1}, {"", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.pos));
    EXPECT_EQ(table.MatchAt(c.text.data(), static_cast<int>(c.text.size()), c.pos), c.expected);
  }
}

TEST(ReplaceTableTest, ReplacesEveryMatchThroughRule181) {
  const std::string ah = "啊";  // E5 95 8A
  // Several rows follow from the table's order. With a|ab the key a takes the match, so abc
  // becomes 1bc. A key without a value deletes its match: x|y with only 1 turns xyz into 1z. When
  // case is ignored, A and a are equal keys, and the first one listed supplies the value.
  const struct {
    const char* name;
    std::string text;
    FixRule rule;
    bool changed;
    std::string expected;
  } cases[] = {
      {"table order", "bac-b", ReplaceListRule("b|a|c", "2|1|3"), true, "213-2"},
      {"shorter key wins", "abc", ReplaceListRule("a|ab", "1|2"), true, "1bc"},
      {"key missing a value", "xyz", ReplaceListRule("x|y", "1"), true, "1z"},
      {"values may be longer", "a.a", ReplaceListRule("a", "long"), true, "long.long"},
      {"0xFF: one pair", "a|b a", ReplaceListRule("a|b", "1|2", '\xFF'), true, "1|2 a"},
      {"equal keys: first inserted", "a", ReplaceListRule("a|a", "1|2"), true, "1"},
      {"equal keys in any case", "A", ReplaceListRule("A|a", "1|2", '|', 0), true, "1"},
      {"any case", "AB aB ab", ReplaceListRule("ab", "x", '|', 0), true, "x x x"},
      {"any case, upper-case key", "ab Ab", ReplaceListRule("AB", "x", '|', 0), true, "x x"},
      {"exact case", "AB aB ab", ReplaceListRule("ab", "x", '|', 1), true, "AB aB x"},
      {"key longer than the rest", "xa", ReplaceListRule("ab", "1"), false, "xa"},
      {"no match", "xyz", ReplaceListRule("a|b", "1|2"), false, "xyz"},
      {"empty text", "", ReplaceListRule("a", "1"), false, ""},
      {"empty search list", "abc", ReplaceListRule("", "x"), false, "abc"},
      {"a broken sequence keeps the byte after it",
       "\xE5"
       "A",
       ReplaceListRule("A", "x"), true,
       "\xE5"
       "x"},
      {"a last byte is not a character", ah, ReplaceListRule("\x8A", "x"), false, ah},
      {"whole multi-byte key", "a" + ah + "b", ReplaceListRule(ah, "!"), true, "a!b"},
  };
  for (const auto& c : cases) {
    // The rows with 啊 check that matching starts only where a character starts. The key 8A equals
    // its last byte but must not match there, or the character would be torn apart; the full three
    // bytes as key replace it whole.
    SCOPED_TRACE(c.name);
    const Applied r = Apply(c.text, c.rule);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Region replacement (rule 182)

TEST(ReplaceRegionsTest, ReplacesEachRegionFromStartToFirstEnd) {
  // A region runs from a start marker to the first end marker after it, and a start inside it has
  // no effect. In "a<b<c>d>e" the region is "<b<c>", which leaves "ad>e". A start that is never
  // closed is copied with the rest of the text, and an empty marker on either side turns the rule
  // off.
  const struct {
    const char* name;
    std::string text;
    FixRule rule;
    bool changed;
    std::string expected;
  } cases[] = {
      {"unclosed last start", "a<b>c<d", RegionRule("<", ">", ""), true, "ac<d"},
      {"replacement", "a<b>c<d>e", RegionRule("<", ">", "#"), true, "a#c#e"},
      {"no nesting", "a<b<c>d>e", RegionRule("<", ">", ""), true, "ad>e"},
      {"longer markers", "x/* a */y/**/z", RegionRule("/*", "*/", " "), true, "x y z"},
      {"end before start ignored", "a>b<c>d", RegionRule("<", ">", ""), true, "a>bd"},
      {"unclosed start", "a<bc", RegionRule("<", ">", ""), false, "a<bc"},
      {"no start", "abc>", RegionRule("<", ">", ""), false, "abc>"},
      {"empty start", "a<b>c", RegionRule("", ">", ""), false, "a<b>c"},
      {"empty end", "a<b>c", RegionRule("<", "", ""), false, "a<b>c"},
      {"any case", "x<B>y</b>z", RegionRule("<b>", "</B>", "", 0), true, "xz"},
      {"exact case", "x<B>y</b>z", RegionRule("<b>", "</B>", "", 1), false, "x<B>y</b>z"},
      {"whole text", "<a>", RegionRule("<", ">", ""), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Applied r = Apply(c.text, c.rule);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Line trimming (rules 105 to 110)

TEST(TrimLinesTest, TrimsTheSelectedBlanksAtTheSelectedEnds) {
  // Lines: blanks around "a b", a full-width space before " b", a blank line,
  // a line of one tab, "\tc " ended by a lone LF, and a last line.
  const std::string text =
      " \t" + kFw + "a b" + kFw + "\t \r\n" + kFw + " b\r\n\r\n\t\r\n\tc \n" + kFw + "d  ";
  const struct {
    int code;
    std::string expected;
  } cases[] = {
      {105, "a b\r\nb\r\n\r\n\r\nc\nd"},
      {106, "a b" + kFw + "\t \r\nb\r\n\r\n\r\nc \nd  "},
      {107, "\t" + kFw + "a b" + kFw + "\t \r\n" + kFw + " b\r\n\r\n\t\r\n\tc \n" + kFw + "d  "},
      {108, " \t" + kFw + "a b" + kFw + "\t \r\n b\r\n\r\n\t\r\n\tc \nd  "},
      {109, " \t" + kFw + "a b" + kFw + "\t \r\n" + kFw + " b\r\n\r\n\r\nc \n" + kFw + "d  "},
      {110, " \t" + kFw + "a b\r\n" + kFw + " b\r\n\r\n\r\n\tc\n" + kFw + "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Every code gets the same text, so the rows differ only by what the rule selects.
    const Applied r = Apply(text, Rule(c.code));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

TEST(TrimLinesTest, LeavesOtherCharactersAlone) {
  const std::string yi = "一";  // E4 B8 80: ends as the full-width space does
  // The full-width space is E3 80 80, so trimming at the end has to compare whole characters.
  // Stripping single 80 bytes would also take the last byte of 一 and leave a broken sequence. The
  // rows without a change check that blank lines alone do not count as trimmed.
  const struct {
    const char* name;
    int code;
    std::string text;
    bool changed;
    std::string expected;
  } cases[] = {
      {"nothing to trim", 105, "a b\r\nc\td", false, "a b\r\nc\td"},
      {"blank lines only", 105, "\r\n\r\n\n\nx", false, "\r\n\r\n\n\nx"},
      {"only blanks", 105, " \t" + kFw, true, ""},
      {"empty text", 105, "", false, ""},
      {"character ending in 80", 110, yi + kFw, true, yi},
      {"character ending in 80, nothing to trim", 110, yi + "\r\n" + yi, false, yi + "\r\n" + yi},
      {"full-width start", 108, kFw + kFw + yi, true, yi},
      {"spaces only", 107, " \t x", true, "\t x"},
      {"tabs only", 109, "\t\t x", true, " x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Applied r = Apply(c.text, Rule(c.code));
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Line marks (rules 183 prefix, 184 suffix)

TEST(LineMarkTest, WritesTheMarkAtEveryLine) {
  // Rule 183 marks the start of the text and the place after each break, so an empty line gets a
  // mark too. Rule 184 marks the end of each line that has content, and leaves the empty line in
  // "a\r\n\r\nb" bare. A final CR LF counts as content, which is why 184 puts its mark after it
  // and 183 adds no second mark.
  const struct {
    int code;
    std::string text;
    std::string expected;
  } cases[] = {
      {183, "a\r\nb", ">a\r\n>b"},
      {183, "a\r\n\r\nb", ">a\r\n>\r\n>b"},
      {183, "a\nbc", ">a\n>bc"},  // a lone LF is a break of its own
      {183, "a\r\n", ">a\r\n"},   // a final CR LF is no line break
      {183, "ab", ">ab"},
      {184, "a\r\nb", "a>\r\nb>"},
      {184, "a\r\n\r\nb", "a>\r\n\r\nb>"},
      {184, "a\r\n", "a\r\n>"},
      {184, "ab", "ab>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " rule " + std::to_string(c.code));
    const Applied r = Apply(c.text, MarkRule(c.code, ">"));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

// Writing an empty mark would reproduce the same text, so the flag must stay false for both codes.
TEST(LineMarkTest, EmptyMarkChangesNothing) {
  for (const int code : {183, 184}) {
    SCOPED_TRACE(code);
    const Applied r = Apply("a\r\nb", MarkRule(code, ""));
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.text, "a\r\nb");
  }
}

}  // namespace
}  // namespace velisto

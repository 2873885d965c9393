/*
 * Checks the rules that exchange punctuation, quotes, letters and digits character by character,
 * with codes between 131 and 179. The tests are tables of Case rows run by ExpectCases, which
 * builds a rule, applies it to the input and compares text and change flag. Only the first test
 * also keeps a TextFixer of its own, because it needs two rules to run in turn on one text.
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

FixRule Rule(int type, int param1 = 0) {
  FixRule rule;
  rule.Type = type;
  rule.Param1 = param1;
  return rule;
}

using test::Applied;
using test::ApplyToText;

struct Case {
  int code;
  int param1;
  const char* input;
  const char* expected;
};

// Every rule reports a change exactly when its text changed.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << "/" << c.param1 << ": " << c.input);
    const Applied r = ApplyToText(c.input, Rule(c.code, c.param1));
    EXPECT_EQ(r.text, c.expected);
    // The expected flag is derived from the row, so a row whose input equals its expected text
    // also checks that no change is reported. Wrapping one side in a string_view compares the
    // characters; two bare pointers would compare addresses.
    EXPECT_EQ(r.changed, std::string_view(c.input) != c.expected);
  }
}

TEST(PunctuationRuleExamples, WorkedExamples) {
  ExpectCases({
      {137, 0, "\"a: \"b\"", "“a: “b”"},
      {136, 0, "a,b?", "a，b？"},
      {136, 1, "a，b？", "a,b?"},
  });

  ExpectCases({{175, 0, "Ab1", "Ａｂ1"}});
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  fixer.SetText("Ab1");
  // Rule 175 widens the letters and leaves the digit, giving Ａｂ1; 179 must then read that result,
  // not the original text, to reach Ａｂ１.
  const std::vector<FixRule> rules = {Rule(175), Rule(179)};
  EXPECT_TRUE(fixer.ApplyRules(rules));
  EXPECT_EQ(fixer.ResultText(), "Ａｂ１");
}

// Param1 0: half-width to full-width; any other Param1: the reverse.
TEST(PunctuationRuleWidth, EachSetInBothDirections) {
  // Rule 136 covers the comma, semicolon, colon, question and exclamation marks but not the full
  // stop, which belongs to 139 with the brackets. Codes 131 to 135 and 141 to 145 each convert one
  // member of those sets, so their rows include a neighbour that must stay.
  ExpectCases({
      {136, 0, "a,b;c:d?e!f.", "a，b；c：d？e！f."},
      {136, 1, "a，b；c：d？e！f。", "a,b;c:d?e!f。"},
      {136, -1, "a，b", "a,b"},
      {131, 0, "a,b;", "a，b;"},
      {131, 1, "a，b；", "a,b；"},
      {132, 0, "a;b,", "a；b,"},
      {132, 1, "a；b，", "a;b，"},
      {133, 0, "a:b;", "a：b;"},
      {133, 1, "a：b；", "a:b；"},
      {134, 0, "a?b!", "a？b!"},
      {134, 1, "a？b！", "a?b！"},
      {135, 0, "a!b?", "a！b?"},
      {135, 1, "a！b？", "a!b？"},
      {137, 1, "“a”\"b\"", "\"a\"\"b\""},
      {137, 2, "‘a’", "‘a’"},
      {138, 1, "‘a’'b'“c”", "'a''b'“c”"},
      {139, 0, "a.(b)[c]{d}<e>,", "a。（b）〔c〕｛d｝〈e〉,"},
      {139, 1, "a。（b）〔c〕｛d｝〈e〉，", "a.(b)[c]{d}<e>，"},
      {141, 0, "a.(b)", "a。(b)"},
      {141, 1, "a。（b）", "a.（b）"},
      {142, 0, "(a)[b]", "（a）[b]"},
      {142, 1, "（a）〔b〕", "(a)〔b〕"},
      {143, 0, "[a](b)", "〔a〕(b)"},
      {143, 1, "〔a〕（b）", "[a]（b）"},
      {144, 0, "{a}<b>", "｛a｝<b>"},
      {144, 1, "｛a｝〈b〉", "{a}〈b〉"},
      {145, 0, "<a>{b}", "〈a〉{b}"},
      {145, 1, "〈a〉｛b｝", "<a>｛b｝"},
      {136, 0, "，；：？！", "，；：？！"},
      {136, 1, ",;:?!", ",;:?!"},
  });
}

// The direction of these is fixed: Param1 plays no part.
TEST(PunctuationRuleQuoteStyles, SwapsAndConversions) {
  // Codes 150 to 154 turn quotes around, opening for closing, while 161 to 168 replace one quote
  // style and leave the others.
  ExpectCases({
      {150, 0, "“a”‘b’「c」『d』", "”a“’b‘」c「』d『"},
      {150, 1, "“a”", "”a“"},
      {151, 0, "“a”‘b’", "”a“‘b’"},
      {152, 0, "‘a’「b」", "’a‘「b」"},
      {153, 0, "「a」『b』", "」a「『b』"},
      {154, 0, "『a』“b”", "』a『“b”"},
      {161, 0, "「a」『b』", "“a”『b』"},
      {162, 0, "「a」『b』", "「a」“b”"},
      {163, 0, "「a」『b』", "‘a’『b』"},
      {164, 0, "「a」『b』", "「a」‘b’"},
      {165, 0, "“a”‘b’", "「a」‘b’"},
      {166, 0, "“a”‘b’", "『a』‘b’"},
      {167, 0, "“a”‘b’", "“a”「b」"},
      {168, 1, "“a”‘b’", "“a”『b』"},
      {169, 0, "<a>〈b〉《c》", "《a》《b》《c》"},
      {169, 1, "《a》", "《a》"},
  });
}

TEST(PunctuationRuleLetters, LettersAndDigits) {
  ExpectCases({
      {174, 0, "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ０"},
      {174, 1, "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ",
       "abcdefghijklmnopqrstuvwxyz"},
      {175, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0",
       "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ0"},
      {175, 0, "abcdefghijklmnopqrstuvwxyz",
       "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"},
      {176, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1Ａ", "abcdefghijklmnopqrstuvwxyz1Ａ"},
      {176, 0, "abc", "abc"},
      {177, 0, "abcdefghijklmnopqrstuvwxyz1ａ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1ａ"},
      {178, 0, "０１２３４５６７８９ａ9", "0123456789ａ9"},
      {179, 0, "0123456789a９", "０１２３４５６７８９a９"},
  });
}

TEST(PunctuationRuleQuotes, AlternatesOpeningAndClosing) {
  // Under 137 a straight quote opens if the last double quote closed, or if it follows a blank, a
  // colon or a line break; otherwise it closes. Curly double quotes already in the text count as
  // the last quote. Rule 138 only alternates, so the second quote in 'a: 'b' closes despite the
  // space before it.
  ExpectCases({
      {137, 0, "\"a\" \"b\"c", "“a” “b”c"},
      {137, 0, "\"甲：\"乙\"", "“甲：“乙”"},
      {137, 0, "\"甲　\"乙\"", "“甲　“乙”"},
      {137, 0, "\"a:\"b\"", "“a:“b”"},
      {137, 0, "\"a\r\n\"b\"", "“a\r\n“b”"},
      {137, 0, "“a\"", "“a”"},
      {137, 0, "\"a”\"b\"", "“a”“b”"},
      {137, 0, "‘a'\"b\"", "‘a'“b”"},
      // A curly quote does not become the previous character.
      {137, 0, "\"a ‘\"", "“a ‘“"},
      {137, 0, "“a”", "“a”"},
      {138, 0, "'a' 'b'\"", "‘a’ ‘b’\""},
      {138, 0, "'a: 'b'", "‘a: ’b‘"},
      {138, 0, "‘a'", "‘a’"},
      {138, 0, "'a’'b'", "‘a’‘b’"},
      {138, 0, "“a”", "“a”"},
  });
}

// A byte that starts no whole UTF-8 sequence is a character of its own: it
// never takes the character after it along, and never hides it.
TEST(PunctuationRuleBrokenSequences, NeverTakeTheNextCharacter) {
  // E5 announces a three-byte character, so a reader that trusted it would swallow both brackets
  // in the first row. The literals are split before A and a because a hex escape would take those
  // letters as further digits.
  ExpectCases({
      {143, 0, "\xE5[[", "\xE5〔〔"},
      {175, 0,
       "\xF0"
       "AA",
       "\xF0ＡＡ"},
      {177, 0,
       "\xE4\xB8"
       "aa",
       "\xE4\xB8"
       "AA"},
      {134, 1, "\xE5？", "\xE5?"},
      {137, 0, "\xE5\"\"", "\xE5“”"},
      {136, 0, "\x8A,", "\x8A，"},
      {136, 0, "a,\xE4\xB8", "a，\xE4\xB8"},
      {177, 0, "甲aa", "甲AA"},
  });
}

}  // namespace
}  // namespace velisto

/*
 * Makes the input for tests that try many rules on many texts: random texts built from fixed
 * pieces, and a list of rules. The caller's generator is the sole source of chance, and it is used
 * through plain remainders, so one seed gives the same texts with any standard library.
 */
#include "support/FixRuleSamples.h"

#include <string>
#include <vector>

#include "fix/FixRuleCodes.h"

namespace velisto::test {

const char* BreakOf(Form form) {
  return form == Form::CrLf ? "\r\n" : form == Form::Lf ? "\n" : "\r";
}

namespace {

// The pieces texts are made of: ASCII, characters of GBK, one beyond the
// BMP, and bytes that start no whole UTF-8 sequence (a first byte, a last
// one), which may meet to spell a character.
std::vector<std::string> Pieces() {
  // The last two pieces can join: E5 8A 8A is the one character U+528A.
  return {"a", "b", "x",   " ",     "\t", "1",  "2",  ",",  "?",  "\"", "'",    "{",
          "}", ";", "<p>", "&amp;", "(",  ")",  "[",  "]",  "甲", "乤", "癨",   "　",
          "“", "”", "「",  "」",    "Ａ", "，", "？", "。", "一", "😀",  "\xE5", "\x8A"};
}

FixRule Rule(int type, int param1 = 0, int param2 = 0) { return RuleOf(type, param1, param2); }

}  // namespace

std::string RandomText(std::mt19937& random, Form form) {
  static const std::vector<std::string> pieces = Pieces();
  std::string text;
  // With 0 lines the text is empty or a lone final break.
  const int lines = static_cast<int>(random() % 6);
  for (int line = 0; line < lines; ++line) {
    if (line > 0) {
      // Two or three breaks in a row leave empty lines between.
      const int breaks = 1 + static_cast<int>(random() % 3);
      for (int b = 0; b < breaks; ++b) text += BreakOf(form);
    }
    const int length = static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i)
      text += random() % 40 == 0 ? std::string(1, '\0') : pieces[random() % pieces.size()];
  }
  if (random() % 3 == 0) text += BreakOf(form);
  return text;
}

std::vector<FixRule> AllRules() {
  std::vector<FixRule> rules;
  for (int code = 101; code <= 189; ++code) {
    // Codes without an operation are skipped, so the range may have gaps.
    if (!FindRuleOperation(code)) continue;
    rules.push_back(Rule(code));
    // These codes come twice, with first parameter 0 and 1.
    if ((code >= 131 && code <= 145) || code == 188 || code == 189) rules.push_back(Rule(code, 1));
  }
  rules.push_back(Rule(111, 7, 2));
  rules.push_back(Rule(120, 5));
  FixRule replace = Rule(181);
  replace.Text1 = "a|x|甲";
  replace.Text2 = "A|叉|jia";
  replace.Separator = '|';
  rules.push_back(replace);
  FixRule regions = Rule(182);
  regions.Text1 = "「";
  regions.Text2 = "R";
  regions.Text3 = "」";
  rules.push_back(regions);
  // Text2 stays "R" from the rule above; both new marks are among the pieces.
  regions.Text1 = "a";
  regions.Text3 = ")";
  rules.push_back(regions);
  for (int code : {183, 184}) {
    FixRule mark = Rule(code);
    mark.Text1 = "》";
    rules.push_back(mark);
  }
  return rules;
}

}  // namespace velisto::test

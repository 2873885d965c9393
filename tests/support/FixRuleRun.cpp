/*
 * Applies a single rule to a text with a fresh TextFixer, so no state passes between calls. The
 * UTF-8 form converts, runs the byte form and converts back.
 */
#include "support/FixRuleRun.h"

#include <utility>

#include "fix/TextFixer.h"
#include "text/CodePages.h"

namespace velisto::test {

Applied ApplyToBytes(std::string_view text, const FixRule& rule) {
  TextFixer fixer;
  fixer.SetText(text);
  const bool changed = fixer.ApplyRule(rule);
  // The result is copied because fixer ends with this function.
  return {changed, std::string(fixer.ResultText())};
}

Applied ApplyToUtf8(std::string_view utf8, const FixRule& rule) {
  const Applied r = ApplyToBytes(AnsiFromUtf8(utf8), rule);
  // The flag describes the ANSI bytes the rule saw.
  return {r.changed, Utf8FromAnsi(r.text)};
}

FixRule TextRule(int type, std::string text1, std::string text2, std::string text3, int param3,
                 char separator) {
  FixRule rule;
  rule.Type = type;
  rule.Param3 = param3;
  rule.Separator = separator;
  rule.Text1 = std::move(text1);
  rule.Text2 = std::move(text2);
  rule.Text3 = std::move(text3);
  return rule;
}

}  // namespace velisto::test

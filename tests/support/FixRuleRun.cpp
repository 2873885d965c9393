/*
 * Runs a single rule through a fresh TextFixer, so nothing carries over between calls, and builds
 * rules from their text fields.
 */
#include "support/FixRuleRun.h"

#include <utility>

#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"

namespace velisto::test {

Applied ApplyToText(std::string_view utf8, const FixRule& rule) {
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  fixer.SetText(utf8);
  const bool changed = fixer.ApplyRule(rule);
  // Copied, since fixer ends with this call.
  return {changed, std::string(fixer.ResultText())};
}

FixRule TextRule(int type, std::string text1, std::string text2, std::string text3, int param3,
                 char separator) {
  // Fields not set below keep FixRule's defaults.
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

/*
 * Loads a text into the input buffer and runs rules over it by their codes, while result_ follows
 * the buffer that holds the latest text.
 */
#include "fix/TextFixer.h"

#include <cstring>

#include "fix/FixRuleCodes.h"
#include "fix/TextScan.h"
#include "platform/CodePageNames.h"

namespace velisto {

TextFixer::TextFixer() : result_(&a_) {
  a_.Resize(0);
  b_.Resize(0);
}

void TextFixer::SetText(const char* text) { SetText(std::string_view(text ? text : "")); }

void TextFixer::SetText(std::string_view text) {
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  SetWholeText(text);
}

void TextFixer::SetWholeText(std::string_view text) {
  Input().Assign(text);
  result_ = &Input();
}

bool TextFixer::ApplyRule(const FixRule& rule) {
  const RuleOperation operation = FindRuleOperation(rule.Type);
  // The rule reads and writes line breaks in the form the text has.
  const scan::FormScope form(scan::FormOf(Input().Data(), Input().Length()), TextsHeldAsUtf8());
  const bool changed = operation && operation(*this, rule);
  // Output() is asked for after the rule has run, because a rule with several passes may swap the
  // buffers itself.
  result_ = changed ? &Output() : &Input();
  return changed;
}

bool TextFixer::ApplyRules(std::span<const FixRule> rules) {
  bool changed = false;
  for (const FixRule& rule : rules) {
    if (ApplyRule(rule)) {
      Swap();
      changed = true;
    }
  }
  // Undoes the last swap, so the latest text ends in the output buffer as after a single
  // ApplyRule. result_ points at the buffer itself and stays right.
  if (changed) Swap();
  return changed;
}

}  // namespace velisto

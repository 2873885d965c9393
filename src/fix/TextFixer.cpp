/*
 * Keeps one text in two buffers and lets rules rewrite it from one into the other. Setting a text
 * fills the input; ApplyRule then looks up the rule's operation, runs it and points result_ at the
 * buffer that holds the latest text.
 */
#include "fix/TextFixer.h"

#include <cstring>

#include "fix/FixRuleCodes.h"
#include "platform/Charsets.h"

namespace velisto {

namespace {

// U+3000, as GBK's A1 A1 is.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

}  // namespace

TextFixer::TextFixer(int widthCodePage, int outputCodePage)
    : result_(&a_),
      widthCodePage_(widthCodePage),
      outputCodePage_(outputCodePage),
      fullWidthSpace_(kIdeographicSpace) {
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
  form_ = scan::FormOf(Input().View());
  const bool changed = operation && operation(*this, rule);
  form_ = scan::BreakForm::CrLf;
  // The buffers are looked up only after the rule has run, since a rule of several passes swaps
  // them itself.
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
  // Takes back the last swap, so the latest text ends in Output() as after a single ApplyRule.
  // result_ points at the buffer itself and is not moved by a swap.
  if (changed) Swap();
  return changed;
}

}  // namespace velisto

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fix/ReplaceTable.h"
#include "settings/FixRule.h"
#include "text/TextBuffer.h"

namespace velisto {

// Runs fix rules over one ANSI text with two alternating buffers: each rule
// reads the input buffer and, when it changes something, writes its whole
// result into the output buffer; the buffers are then swapped, so the next
// rule reads the latest text. A fixer serves one chapter.
class TextFixer {
 public:
  TextFixer();
  TextFixer(const TextFixer&) = delete;
  TextFixer& operator=(const TextFixer&) = delete;

  // The input receives the text up to its first 0 byte.
  void SetText(const char* text);
  void SetText(std::string_view text);
  // The input receives every byte, 0 bytes included.
  void SetWholeText(std::string_view text);
  // Applies one rule; true when it changed the text. Unknown codes change nothing.
  bool ApplyRule(const FixRule& rule);
  // Applies the rules in order; true when any of them changed the text.
  bool ApplyRules(std::span<const FixRule> rules);
  // The latest text.
  std::string_view ResultText() const { return result_->View(); }

  // For the rules.
  TextBuffer& Input() { return inputIsA_ ? a_ : b_; }
  TextBuffer& Output() { return inputIsA_ ? b_ : a_; }
  void Swap() { inputIsA_ = !inputIsA_; }
  // The cached correspondence table of the table-file rule.
  ReplaceTable& CachedTable() { return cachedTable_; }
  bool& ReloadTable() { return reloadTable_; }

 private:
  TextBuffer a_;
  TextBuffer b_;
  bool inputIsA_ = true;
  TextBuffer* result_;
  ReplaceTable cachedTable_;
  bool reloadTable_ = true;
};

}  // namespace velisto

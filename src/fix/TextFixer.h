#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fix/ReplaceTable.h"
#include "fix/TextScan.h"
#include "settings/FixRule.h"
#include "text/TextBuffer.h"

namespace velisto {

// Runs fix rules over one UTF-8 text with two alternating buffers: each rule
// reads the input buffer and, when it changes something, writes its whole
// result into the output buffer; the buffers are then swapped, so the next
// rule reads the latest text. The rules' texts (FixRule::Text1 to Text3) are
// UTF-8 too. A fixer serves one chapter.
class TextFixer {
 public:
  // Code pages by their own numbers, never 0:
  // - widthCodePage: widths that rules measure (a hard wrap's) are counted in
  //   the bytes characters take there, whatever the text is written in; the
  //   ANSI code page, whose bytes the settings' widths are given in.
  // - outputCodePage: what the text is written in once fixed: kCodePageUtf8
  //   for any Unicode output, the ANSI code page otherwise; the table file of
  //   rule 170, when not UTF-8, is read in it. (The full-width space the
  //   rules trim and indent with is U+3000 whatever the output.)
  TextFixer(int widthCodePage, int outputCodePage);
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
  int WidthCodePage() const { return widthCodePage_; }
  int OutputCodePage() const { return outputCodePage_; }
  std::string_view FullWidthSpace() const { return fullWidthSpace_; }
  // The input as the rule being applied reads it, in the form of line break
  // the input had when the rule began (CR LF outside ApplyRule).
  scan::Lines InputLines() { return scan::Lines(Input(), form_, fullWidthSpace_); }
  scan::BreakForm Form() const { return form_; }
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
  int widthCodePage_;
  int outputCodePage_;
  std::string fullWidthSpace_;
  scan::BreakForm form_ = scan::BreakForm::CrLf;
  ReplaceTable cachedTable_;
  bool reloadTable_ = true;
};

}  // namespace velisto

#pragma once

#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto {

// The common clean-ups as the options dialog offers them, one choice each,
// and the rule list they stand for. Texts are ANSI.
struct FixChoices {
  bool Replace = false;  // 181: Find -> ReplaceWith, lists split at "|"
  std::string Find;
  std::string ReplaceWith;
  bool TrimLines = false;       // 105
  bool JoinParagraphs = false;  // 119
  bool AtMostOneBlank = false;  // 116
  bool NoBlankLines = false;    // 115, wins over AtMostOneBlank
  bool Indent = false;          // 111
  int IndentKind = 2;           // 1 space, 2 full-width space, 4 tab
  int IndentCount = 2;
  bool Wrap = false;  // 120
  int WrapWidth = 80;
  bool FullWidthPunctuation = false;  // 136 and 142
  bool ChineseQuotes = false;         // 137 and 138
  // Rules the choices do not cover (from a hand-written list), kept as they
  // are, after the chosen ones.
  std::vector<FixRule> Others;

  bool operator==(const FixChoices&) const = default;
};

// The choices a rule list holds; rules of no choice go to Others.
FixChoices ChoicesFromRules(const std::vector<FixRule>& rules);
// The rule list, in the order the clean-ups work best in: replacements,
// trimming, joining, blank lines, indent, wrap, punctuation, quotes, others.
std::vector<FixRule> RulesFromChoices(const FixChoices& choices);

}  // namespace velisto

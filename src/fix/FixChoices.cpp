/*
 * Turns a rule list into on/off choices with their parameters, and back again. Reading walks the
 * list once, trying at each position first the table of parameterless choices, then those with
 * parameters; a rule that fits none, or whose choice is already set, is kept whole in Others.
 * Writing looks codes up in the same table but follows its own fixed order, so a list that is read
 * and written back can come out reordered.
 */
#include "fix/FixChoices.h"

namespace velisto {
namespace {

constexpr char kListSeparator = '|';

// Choices that stand for fixed rules without parameters.
struct PlainChoice {
  bool FixChoices::*Choice;
  std::vector<int> Codes;  // all of them, in order, make the choice
};
const PlainChoice kPlainChoices[] = {
    {&FixChoices::TrimLines, {105}},
    {&FixChoices::JoinParagraphs, {119}},
    {&FixChoices::NoBlankLines, {115}},
    {&FixChoices::AtMostOneBlank, {116}},
    {&FixChoices::FullWidthPunctuation, {136, 142}},
    {&FixChoices::ChineseQuotes, {137, 138}},
};

// Compares the whole rule, not just its code: a 105 that differs in any compared field from
// RuleOf(105) is not taken for the choice and ends up in Others.
bool IsPlain(const FixRule& rule, int code) { return rule == RuleOf(code); }

}  // namespace

FixChoices ChoicesFromRules(const std::vector<FixRule>& rules) {
  FixChoices choices;
  for (size_t i = 0; i < rules.size(); ++i) {
    const FixRule& rule = rules[i];
    bool taken = false;
    for (const PlainChoice& plain : kPlainChoices) {
      // The last test keeps rules[i + k] inside the list: a 136 in last place has no 142 after it
      // and goes to Others.
      if (taken || choices.*plain.Choice || i + plain.Codes.size() > rules.size()) continue;
      bool all = true;
      for (size_t k = 0; k < plain.Codes.size(); ++k)
        all = all && IsPlain(rules[i + k], plain.Codes[k]);
      if (!all) continue;
      choices.*plain.Choice = true;
      // The loop's own ++i steps past the last code: for 136 and 142 at 3 and 4, i becomes 4 here
      // and then 5.
      i += plain.Codes.size() - 1;
      taken = true;
    }
    if (taken) continue;
    // The choice has no place for Param3 or Text1, so a rule that uses them is kept in Others
    // rather than cut down.
    if (rule.Type == 111 && !choices.Indent && rule.Param3 == 0 && rule.Text1.empty()) {
      choices.Indent = true;
      choices.IndentKind = rule.Param1;
      choices.IndentCount = rule.Param2;
    } else if (rule.Type == 120 && !choices.Wrap && rule.Param2 == 0 && rule.Text1.empty()) {
      choices.Wrap = true;
      choices.WrapWidth = rule.Param1;
    } else if (rule.Type == 181 && !choices.Replace && rule.Separator == kListSeparator &&
               rule.Param3 == 0 && rule.Text3.empty()) {
      choices.Replace = true;
      choices.Find = rule.Text1;
      choices.ReplaceWith = rule.Text2;
    } else {
      choices.Others.push_back(rule);
    }
  }
  return choices;
}

std::vector<FixRule> RulesFromChoices(const FixChoices& c) {
  std::vector<FixRule> rules;
  // A Replace choice with nothing to find yields no rule.
  if (c.Replace && !c.Find.empty()) {
    FixRule replace = RuleOf(181);
    replace.Separator = kListSeparator;
    replace.Text1 = c.Find;
    replace.Text2 = c.ReplaceWith;
    rules.push_back(replace);
  }
  const auto plain = [&](bool FixChoices::*choice) {
    for (const PlainChoice& p : kPlainChoices) {
      if (p.Choice != choice || !(c.*choice)) continue;
      for (int code : p.Codes) rules.push_back(RuleOf(code));
    }
  };
  plain(&FixChoices::TrimLines);
  plain(&FixChoices::JoinParagraphs);
  if (c.NoBlankLines)
    plain(&FixChoices::NoBlankLines);
  else
    plain(&FixChoices::AtMostOneBlank);
  if (c.Indent) rules.push_back(RuleOf(111, c.IndentKind, c.IndentCount));
  if (c.Wrap) rules.push_back(RuleOf(120, c.WrapWidth));
  plain(&FixChoices::FullWidthPunctuation);
  plain(&FixChoices::ChineseQuotes);
  rules.insert(rules.end(), c.Others.begin(), c.Others.end());
  return rules;
}

}  // namespace velisto

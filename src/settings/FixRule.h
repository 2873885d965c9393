#pragma once

#include <string>

namespace velisto {

// One text fix rule, as the settings and velisto-fix -r give it. Texts are
// UTF-8.
struct FixRule {
  int Type = 0;  // rule code
  int Param1 = 0;
  int Param2 = 0;
  int Param3 = 0;  // one byte stored
  char Separator = 0;
  std::string Text1{};
  std::string Text2{};
  std::string Text3{};

  bool operator==(const FixRule&) const = default;
};

// A rule of a code and its first two numbers, the rest empty.
inline FixRule RuleOf(int type, int param1 = 0, int param2 = 0) {
  FixRule rule;
  rule.Type = type;
  rule.Param1 = param1;
  rule.Param2 = param2;
  return rule;
}

// The HTML-to-text rule that a chapter in HTML gets ahead of the book's own rules.
inline constexpr int kHtmlToTextRule = 186;

}  // namespace velisto

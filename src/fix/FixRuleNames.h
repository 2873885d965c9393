#pragma once

#include <span>

namespace velisto {

// What each rule code of the fixer does, for --list-rules and the README:
// a short name and the parameters it reads (English, one line each).
struct FixRuleName {
  int Code;
  const char* Name;  // e.g. "remove blank lines"
  // e.g. "Param1: 1 space, 2 full-width space, 4 tab; Param2: count", or ""
  // when it reads none
  const char* Parameters;
};

std::span<const FixRuleName> FixRuleNames();

}  // namespace velisto

#pragma once

#include "settings/FixRule.h"

namespace velisto {

class TextFixer;

// A rule's operation: reads fixer.Input(), and when it changes the text,
// writes the whole result into fixer.Output() and returns true.
using RuleOperation = bool (*)(TextFixer& fixer, const FixRule& rule);

// The operation behind a rule code, or null for a code that changes nothing.
RuleOperation FindRuleOperation(int code);

}  // namespace velisto

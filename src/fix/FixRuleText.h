#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/FixRule.h"

namespace velisto {

// A rule written as text, the syntax of velisto-fix -r and velisto-convert
// --fix: CODE, then optional ",NAME=VALUE" items (NAME one of Param1, Param2,
// Param3, Separator, Text1, Text2, Text3). A "," or "\\" inside a value is
// escaped with "\\". A Separator is one character or a number written 0xHH
// (0xFF: the two texts are one pair).

// Parses one rule; its texts are taken byte for byte, in the encoding the
// rule was written in. Nullopt with error set when the rule is malformed.
std::optional<FixRule> ParseFixRule(std::string_view text, std::string& error);
// The rule as text that ParseFixRule reads back.
std::string FormatFixRule(const FixRule& rule);

// A stored rule list: one rule per line. A malformed line is left out (and,
// with error, the first one is named there).
std::vector<FixRule> ParseFixRuleList(std::string_view lines, std::string* error = nullptr);
std::string FormatFixRuleList(const std::vector<FixRule>& rules);

}  // namespace velisto

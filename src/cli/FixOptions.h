#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto {

// Parses one rule of velisto-fix: CODE, then optional ",NAME=VALUE" items
// (NAME one of Param1, Param2, Param3, Separator, Text1, Text2, Text3). A ","
// or "\\" inside a value is escaped with "\\". Text and Separator values are
// UTF-8 and are converted to ANSI; a Separator is one character or a number
// written 0xHH (0xFF: the two texts are one pair). Nullopt with error set
// when the rule is malformed.
std::optional<FixRule> ParseFixRule(const std::string& ruleText, std::string& error);

struct FixOptions {
  enum class Action { Fix, Help, Version, UsageError };
  Action What = Action::Fix;
  std::string Error;
  bool Utf8 = false;
  std::vector<FixRule> Rules;
  std::string File;  // empty: standard input
};

FixOptions ParseFixOptions(int argc, char** argv);
const char* FixUsage();

}  // namespace velisto

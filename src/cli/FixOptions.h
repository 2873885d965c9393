#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto {

struct FixOptions {
  enum class Action { Fix, Help, Version, ListRules, UsageError };
  Action What = Action::Fix;
  std::string Error;
  bool Utf8 = false;
  bool InPlace = false;                // -i: FILE takes the result
  std::vector<std::string> RuleTexts;  // as given to -r, or of a --fix-preset (UTF-8)
  std::vector<FixRule> Rules;          // read from RuleTexts, their texts UTF-8
  std::string File;                    // empty: standard input
};

FixOptions ParseFixOptions(int argc, char** argv);
// The rules of -r; nullopt with the reason when one is malformed.
std::optional<std::vector<FixRule>> ParseFixRules(const std::vector<std::string>& texts,
                                                  std::string& error);
const char* FixUsage();

// The lines after a usage error's reason: where to learn more.
inline constexpr char kFixHint[] = "Try 'velisto-fix --help' for more information.\n";

}  // namespace velisto

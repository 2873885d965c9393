#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto {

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

#pragma once

#include <string>
#include <string_view>

#include "settings/FixRule.h"

namespace velisto::test {

// What one rule did to a text: whether it changed it, and the text after it.
struct Applied {
  bool changed;
  std::string text;
};

// Runs one rule over a UTF-8 text up to its first 0 byte, with widths counted
// in GBK bytes.
Applied ApplyToText(std::string_view utf8, const FixRule& rule);

// A rule that takes texts: its code, up to three texts, the third number
// (exact case, for the replace rules) and the list separator.
FixRule TextRule(int type, std::string text1 = "", std::string text2 = "", std::string text3 = "",
                 int param3 = 0, char separator = 0);

}  // namespace velisto::test

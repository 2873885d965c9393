#pragma once

#include <random>
#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto::test {

// The line-break forms of random texts.
enum class Form { CrLf, Lf, Cr };
const char* BreakOf(Form form);

// A random UTF-8 text of lines in one form, with or without a final break,
// at times with a 0 byte in it. Its pieces include full-width marks, HTML
// bits, a character beyond the BMP and bytes that are no whole character.
std::string RandomText(std::mt19937& random, Form form);

// Every rule code, with parameters where it needs them.
std::vector<FixRule> AllRules();

}  // namespace velisto::test

#pragma once

#include <random>
#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto::test {

// The line-break forms of random texts.
enum class Form { CrLf, Lf, Cr };
const char* BreakOf(Form form);

// A random GBK text of lines in one form, with or without a final break, at
// times with a 0 byte in it. Its pieces include characters whose second byte
// is ASCII, full-width marks, HTML bits, and "?" where a character outside
// GBK was.
std::string RandomText(std::mt19937& random, Form form);

// Every rule code, with parameters where it needs them; the texts of the
// rules that take them are GBK.
std::vector<FixRule> AllRules();

}  // namespace velisto::test

#pragma once

#include <span>
#include <string_view>

namespace velisto {

// Named rule lists for the common clean-ups, in the rule syntax (one rule a
// line). Simplified/traditional mapping is not among them: CodePageOut does it.
struct FixPreset {
  const char* Name;
  const char* Rules;
  const char* Meaning;  // what the list does, for --help and the README
};

std::span<const FixPreset> FixPresets();
// The preset of that name (letter case apart), or null.
const FixPreset* FindFixPreset(std::string_view name);

}  // namespace velisto

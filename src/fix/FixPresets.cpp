/*
 * Holds a fixed table of named rule lists, kept as text, and finds one by name whatever its letter
 * case. The span and the pointers handed out refer to static storage, so they stay valid for the
 * whole run.
 */
#include "fix/FixPresets.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velisto {
namespace {

constexpr FixPreset kPresets[] = {
    {"tidy", "105\n116\n111,Param1=2,Param2=2\n",
     "trim both ends of every line, keep at most one blank line, indent every line with two "
     "full-width spaces"},
    {"compact", "119\n115\n", "join broken paragraphs, then remove blank lines"},
    {"punctuation", "136\n142\n137\n138\n",
     "half-width , ; : ? ! and ( ) to full-width, straight double and single quotes to curly "
     "Chinese ones"},
};

}  // namespace

std::span<const FixPreset> FixPresets() { return kPresets; }

const FixPreset* FindFixPreset(std::string_view name) {
  for (const FixPreset& preset : kPresets) {
    const std::string_view presetName = preset.Name;
    // The sizes are compared first because std::equal reads as many characters of presetName as
    // name has.
    if (name.size() == presetName.size() &&
        std::equal(name.begin(), name.end(), presetName.begin(), [](char a, char b) {
          // std::tolower is undefined for negative values, which a plain char above 0x7F can hold.
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return &preset;
  }
  return nullptr;
}

}  // namespace velisto

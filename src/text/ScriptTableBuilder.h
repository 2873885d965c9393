#pragma once

#include <cstdint>
#include <vector>

namespace velisto {

// Simplified and traditional counterparts within GBK (code page 936), derived
// from ICU's Hant-Hans and Hans-Hant transforms. Each table is indexed by a
// double-byte code, lead << 8 | trail, and gives the code itself where the
// character has no counterpart of its own.
struct ScriptCodeTables {
  std::vector<std::uint16_t> ToSimplified;
  std::vector<std::uint16_t> ToTraditional;
};

// Takes about a tenth of a second, so the program does it when it is built
// (make-script-tables) and keeps the result.
ScriptCodeTables BuildScriptCodeTables();

}  // namespace velisto

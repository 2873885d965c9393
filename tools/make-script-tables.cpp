// Writes the simplified/traditional tables the program keeps, as C++ arrays
// of the codes whose counterpart differs:
//   make-script-tables OUTPUT
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "text/ScriptTableBuilder.h"

namespace {

// The index into the table is the code and the entry its counterpart, so the pairs come out in
// ascending order of code.
void WritePairs(std::ofstream& out, const char* name, const std::vector<std::uint16_t>& table) {
  out << "constexpr ScriptPair " << name << "[] = {\n";
  char pair[32];
  int inLine = 0;
  for (std::uint32_t code = 0; code < table.size(); ++code) {
    if (table[code] == code) continue;
    std::snprintf(pair, sizeof pair, "{0x%04X, 0x%04X},", code, table[code]);
    out << (inLine == 0 ? "    " : " ") << pair;
    // Six pairs fill a line: eight pairs give a line of six and one of two, which the check after
    // the loop ends.
    if (++inLine == 6) {
      out << "\n";
      inLine = 0;
    }
  }
  if (inLine != 0) out << "\n";
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-script-tables OUTPUT\n");
    return 2;
  }
  const velisto::ScriptCodeTables tables = velisto::BuildScriptCodeTables();
  // True at the first code not mapped to itself. A table without one would give an array with no
  // elements, which C++ does not allow.
  const auto differs = [](const std::vector<std::uint16_t>& table) {
    for (std::uint32_t code = 0; code < table.size(); ++code) {
      if (table[code] != code) return true;
    }
    return false;
  };
  if (!differs(tables.ToSimplified) || !differs(tables.ToTraditional)) {
    std::fprintf(stderr, "make-script-tables: ICU's transforms are not available\n");
    return 1;
  }
  const std::string temp = std::string(argv[1]) + ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temp);
    out << "// Made by make-script-tables from ICU's Hant-Hans and Hans-Hant transforms.\n";
    WritePairs(out, "kToSimplified", tables.ToSimplified);
    WritePairs(out, "kToTraditional", tables.ToTraditional);
    // Stream errors stick, so this one check also catches a failed open or an earlier failed
    // write.
    if (!out.flush()) {
      std::fprintf(stderr, "make-script-tables: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "make-script-tables: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

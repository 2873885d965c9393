// Writes the characters found only in traditional texts, as the installed
// OpenCC's dictionaries give them, for the build to compile in.
#include <cstdio>

#include "text/TraditionalOnlyBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-traditional-only OUTPUT\n");
    return 2;
  }
  const std::vector<char16_t> characters = velisto::BuildTraditionalOnly();
  if (characters.empty()) {
    std::fprintf(stderr, "make-traditional-only: cannot read OpenCC's dictionaries\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Made by tools/make-traditional-only from OpenCC's dictionaries.\n");
  std::fprintf(out, "constexpr char16_t kTraditionalOnly[] = {\n");
  for (std::size_t i = 0; i < characters.size(); ++i)
    std::fprintf(out, "%s0x%04X,%s", i % 10 == 0 ? "    " : "", characters[i],
                 i % 10 == 9 ? "\n" : " ");
  std::fprintf(out, "\n};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}

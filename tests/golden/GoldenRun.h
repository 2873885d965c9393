#pragma once

#include <string>
#include <vector>

#include "golden/GoldenBooks.h"
#include "golden/GoldenManifest.h"
#include "golden/OptionSets.h"

namespace velisto::golden {

struct Programs {
  std::string Convert;  // velisto-convert
  std::string Fix;      // velisto-fix
};

// The manifest's set of the books themselves: when these differ, the books
// were made differently (another zlib or libzip), and so may the outputs.
inline constexpr char kInputSet[] = "input";
// The manifest's path for what a run printed and its exit status.
inline constexpr char kConsolePath[] = "(console)";

// The environment every run gets, over the inherited one: times in UTC and
// one locale, whatever the machine's.
const std::vector<std::string>& GoldenEnvironment();

// The lines of the books' own bytes.
std::vector<GoldenLine> InputLines(const std::vector<GoldenBook>& books);

struct SetOutputs {
  std::vector<GoldenLine> Lines;
  std::string Console;  // exit statuses and standard error, for people
};

// Runs the set in workDir, an empty folder: the books of its slice below
// in/ (each in a folder of its own, every file with the same time), the
// outputs below out/. Gives a line for every file the run made, there or
// beside the books, and one for what it printed. The folder is left as the
// run left it.
SetOutputs RunOptionSet(const OptionSet& set, const std::vector<GoldenBook>& books,
                        const Programs& programs, const std::string& workDir);

// The command line of a convert set, for people ("velisto-convert ...").
std::string CommandLineOf(const OptionSet& set);

}  // namespace velisto::golden

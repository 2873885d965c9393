#pragma once

#include <string>
#include <vector>

#include "golden/GoldenBooks.h"
#include "golden/PairwiseCover.h"

namespace velisto::golden {

enum class Tool { Convert, Fix };

// One velisto-fix run over every fix text: the rules it is given (-r), and
// the name its output has in the manifest.
struct FixRun {
  std::string Label;
  std::vector<std::string> Rules;
};

struct OptionSet {
  std::string Id;
  Tool Program = Tool::Convert;
  std::vector<std::string> Options;  // velisto-convert's own, before the books
  int Slice = kEverySlice;           // the books it converts
  std::vector<FixRun> FixRuns;       // velisto-fix: its runs
  std::string Meaning;               // the chosen values, for people
};

// A value of an option as the covering design knows it.
struct OptionLevel {
  std::string Label;
  std::vector<std::string> Options;
};

struct OptionFactor {
  std::string Name;
  bool TxtOnly;  // a TXT setting, which an EPUB run does not read
  std::vector<OptionLevel> Levels;
};

// The factors of the design: OutputFormat, the settings and the book slice
// ("Books").
const std::vector<OptionFactor>& OptionFactors();
// The factor of that name, or -1.
int FactorNamed(const std::string& name);
// OutputFormat's value for TXT.
inline constexpr int kTxtLevel = 0;
// Whether a pair of values exercises anything in a row: both are read (an
// EPUB run reads no TXT setting), or one of them is OutputFormat, so that
// each TXT value also meets an EPUB run that must ignore it.
bool PairCountsIn(const CoverRow& row, int a, int b);
// The design's rows: every pair of values of two options where it counts.
const std::vector<CoverRow>& ConvertRows();

std::vector<OptionSet> ConvertSets();
std::vector<OptionSet> FixSets();
// Every option set, convert sets first; ids are unique.
const std::vector<OptionSet>& AllOptionSets();

}  // namespace velisto::golden

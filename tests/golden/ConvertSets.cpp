// velisto-convert's option sets: a pairwise covering design over the
// settings, and the defaults.
#include <cstdio>

#include "golden/OptionSets.h"

namespace velisto::golden {
namespace {

// The -j value of every set made from a covering row; a string, because options are kept as
// command-line arguments.
constexpr char kJobs[] = "3";

// Puts "--set" before each assignment, as two separate arguments: TextMerge=1 and
// TextMergeChapter=1 become four strings. An empty list gives no options.
std::vector<std::string> Set(std::initializer_list<const char*> assignments) {
  std::vector<std::string> options;
  for (const char* assignment : assignments) {
    options.push_back("--set");
    options.push_back(assignment);
  }
  return options;
}

OptionLevel Value(const char* label, std::vector<std::string> options) {
  return {label, std::move(options)};
}

// The book slices, as values of a factor of their own, so that every book
// meets every value of every setting.
std::vector<OptionLevel> Slices() {
  // The level's index is the slice number, and ConvertSets uses it as such, so these must stay in
  // counting order from 0. Their option lists are empty because a slice chooses books and not a
  // setting.
  std::vector<OptionLevel> slices;
  for (int slice = 0; slice < kBookSlices; ++slice)
    slices.push_back({"slice " + std::to_string(slice), {}});
  return slices;
}

// The factors with the most values come first, which keeps the design
// small (OutputFormat before them, as whether a pair counts depends on it).
// Each setting's own values: a number out of its range is left to the
// settings' tests, as the run clamps it like any stored value.
std::vector<OptionFactor> MakeFactors() {
  // The flag after each name is TxtOnly: such a setting is paired with the others only in TXT
  // rows. The txt level of OutputFormat has to stay at index kTxtLevel, which PairCountsIn
  // compares with. Rows hold indexes into these lists, so adding, removing or reordering factors
  // or levels can change the design and what a numbered set stands for.
  return {
      {"OutputFormat",
       false,
       {Value("txt", Set({"OutputFormat=0"})), Value("epub", Set({"OutputFormat=1"}))}},
      {"Fix",
       false,
       {Value("none", Set({"FixText=0"})), Value("FixText=1 without rules", Set({"FixText=1"})),
        Value("tidy", {"--fix-preset", "tidy"}), Value("compact", {"--fix-preset", "compact"}),
        Value("punctuation", {"--fix-preset", "punctuation"}),
        Value("tidy, punctuation", {"--fix-preset", "tidy", "--fix-preset", "punctuation"}),
        Value("186, 120, 183",
              {"--fix", "186", "--fix", "120,Param1=60", "--fix", "183,Text1=》"})}},
      {"TextMerge",
       true,
       {Value("0", Set({"TextMerge=0"})),
        Value("1 by 1 chapter", Set({"TextMerge=1", "TextMergeChapter=1"})),
        Value("1 by 3 chapters", Set({"TextMerge=1", "TextMergeChapter=3"})),
        Value("2 by 1 KB", Set({"TextMerge=2", "TextMergeSize=1"})),
        Value("2 by 4 KB", Set({"TextMerge=2", "TextMergeSize=4"})),
        Value("3", Set({"TextMerge=3"}))}},
      {"CodePageOut",
       false,
       {Value("default", Set({"CodePageOut=default"})), Value("empty", Set({"CodePageOut="})),
        Value("gbk", Set({"CodePageOut=gbk"})), Value("big5", Set({"CodePageOut=big5"})),
        Value("traditional", Set({"CodePageOut=traditional"}))}},
      {"Books", false, Slices()},
      {"TextNameWay",
       true,
       {Value("0", Set({"TextNameWay=0"})), Value("1", Set({"TextNameWay=1"})),
        Value("2", Set({"TextNameWay=2"})), Value("3", Set({"TextNameWay=3"}))}},
      {"CodePageIn",
       false,
       {Value("default", Set({"CodePageIn=default"})), Value("gbk", Set({"CodePageIn=gbk"})),
        Value("big5", Set({"CodePageIn=big5"})), Value("utf-8", Set({"CodePageIn=utf-8"}))}},
      {"TextFormat",
       true,
       {Value("0", Set({"TextFormat=0"})), Value("1", Set({"TextFormat=1"})),
        Value("2", Set({"TextFormat=2"}))}},
      {"PictureBooks",
       false,
       {Value("0", Set({"PictureBooks=0"})), Value("1", Set({"PictureBooks=1"}))}},
      {"WriteJad", false, {Value("--no-jad", {"--no-jad"}), Value("1", Set({"WriteJad=1"}))}},
      {"TextCompress",
       true,
       {Value("0", Set({"TextCompress=0"})), Value("1", Set({"TextCompress=1"}))}},
      {"TextLineBreak",
       true,
       {Value("0", Set({"TextLineBreak=0"})), Value("1", Set({"TextLineBreak=1"}))}},
      {"TextCover", true, {Value("0", Set({"TextCover=0"})), Value("1", Set({"TextCover=1"}))}},
      {"AnsiCodePage",
       false,
       {Value("936", Set({"AnsiCodePage=936"})), Value("950", Set({"AnsiCodePage=950"}))}},
      {"Htm2Txt", false, {Value("0", Set({"Htm2Txt=0"})), Value("1", Set({"Htm2Txt=1"}))}},
  };
}

// Pads to two digits: "pw" and 1 give pw01, while 100 gives pw100 in full. snprintf would cut an
// id longer than 15 characters.
std::string Numbered(const char* prefix, std::size_t n) {
  char id[16];
  std::snprintf(id, sizeof id, "%s%02zu", prefix, n);
  return id;
}

}  // namespace

// Built on the first call and kept, so callers may hold the reference, and a row's indexes mean
// the same to each of them.
const std::vector<OptionFactor>& OptionFactors() {
  static const std::vector<OptionFactor> factors = MakeFactors();
  return factors;
}

// Returns -1 for an unknown name. The callers here turn the result into an index without a check,
// so "OutputFormat" and "Books" must remain names in MakeFactors.
int FactorNamed(const std::string& name) {
  const std::vector<OptionFactor>& factors = OptionFactors();
  for (std::size_t f = 0; f < factors.size(); ++f)
    if (factors[f].Name == name) return static_cast<int>(f);
  return -1;
}

// Tells whether a row counts as covering the pair of factors a and b. In a TXT row every pair
// does. In an EPUB row TextMerge with Fix does not, since TextMerge is TxtOnly, but CodePageOut
// with Fix does.
bool PairCountsIn(const CoverRow& row, int a, int b) {
  static const int outputFormat = FactorNamed("OutputFormat");
  if (row[static_cast<std::size_t>(outputFormat)] == kTxtLevel) return true;
  // Pairs with OutputFormat itself count in either format, so EPUB is still to meet each value of
  // the TXT settings once.
  if (a == outputFormat || b == outputFormat) return true;
  const std::vector<OptionFactor>& factors = OptionFactors();
  return !factors[static_cast<std::size_t>(a)].TxtOnly &&
         !factors[static_cast<std::size_t>(b)].TxtOnly;
}

const std::vector<CoverRow>& ConvertRows() {
  static const std::vector<CoverRow> rows = [] {
    // One count per factor, in the order of OptionFactors, beginning 2, 7, 6, 5. This order is
    // what lets row[f] be read as a level of factor f.
    std::vector<int> levels;
    for (const OptionFactor& factor : OptionFactors())
      levels.push_back(static_cast<int>(factor.Levels.size()));
    return CoveringRows(levels, PairCountsIn);
  }();
  return rows;
}

std::vector<OptionSet> ConvertSets() {
  // The first-start settings over every book, with books at a time and one by one.
  std::vector<OptionSet> sets = {
      {"defaults",
       Tool::Convert,
       {},
       kEverySlice,
       {},
       "the first-start settings, a job per processor"},
      {"defaults-j1",
       Tool::Convert,
       {"-j", "1"},
       kEverySlice,
       {},
       "the first-start settings, one book at a time"},
  };
  const std::vector<OptionFactor>& factors = OptionFactors();
  const auto books = static_cast<std::size_t>(FactorNamed("Books"));
  for (const CoverRow& row : ConvertRows()) {
    // Two sets are already in the list, so the first row gets 2 - 1 = 1 and the id pw01. A set
    // added before this loop would shift the number of every row. The Books level goes in directly
    // as the slice.
    OptionSet set{
        Numbered("pw", sets.size() - 1), Tool::Convert, {"-j", kJobs}, row[books], {}, ""};
    // Appends each chosen level's arguments after "-j 3" in factor order. Books adds no arguments
    // but still appears in the meaning, which reads like "OutputFormat txt, Fix none, ...".
    for (std::size_t f = 0; f < factors.size(); ++f) {
      const OptionLevel& level = factors[f].Levels[static_cast<std::size_t>(row[f])];
      set.Options.insert(set.Options.end(), level.Options.begin(), level.Options.end());
      set.Meaning += (f ? ", " : "") + factors[f].Name + " " + level.Label;
    }
    sets.push_back(std::move(set));
  }
  // A setting the covering design leaves at its default, after the design's
  // rows so that their numbers stay.
  sets.push_back({"epub-vertical",
                  Tool::Convert,
                  {"--set", "OutputFormat=1", "--set", "EpubWriting=1", "--set", "PictureBooks=1"},
                  kEverySlice,
                  {},
                  "EPUB written vertically, picture books as fixed-layout EPUB, over every book"});
  return sets;
}

// Joins the sets of both tools once, convert sets first. FixSets returns a temporary that lives as
// long as the loop, so its elements can be moved out.
const std::vector<OptionSet>& AllOptionSets() {
  static const std::vector<OptionSet> sets = [] {
    std::vector<OptionSet> all = ConvertSets();
    for (OptionSet& set : FixSets()) all.push_back(std::move(set));
    return all;
  }();
  return sets;
}

}  // namespace velisto::golden

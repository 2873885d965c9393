// Every output of the golden conversions against the recorded manifest:
// the safety net for changes that must leave every output byte for byte as
// it was.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "golden/GoldenManifest.h"
#include "golden/GoldenRun.h"
#include "support/TempDir.h"

namespace velisto::golden {
namespace {

// Limits only the list: with 45 differences a report counts 45, shows 40 and ends with "... and 5
// more".
constexpr std::size_t kDifferencesShown = 40;

// Read once, at first use, and shared by the tests. A failed read is kept as well, so each test
// that uses the lines checks Error first; otherwise an unreadable manifest would look like one
// with outputs missing.
const ReadManifest& Recorded() {
  static const ReadManifest manifest = ReadManifestFile(VELISTO_GOLDEN_MANIFEST);
  return manifest;
}

// Made once because each option set's test takes the same books; they are const, so no test can
// change another's input.
const std::vector<GoldenBook>& Books() {
  static const std::vector<GoldenBook> books = GoldenBooks(VELISTO_SAMPLES_DIR);
  return books;
}

const Programs kPrograms = {VELISTO_CONVERT_BIN, VELISTO_FIX_BIN};

std::string Report(const std::string& what, const std::vector<std::string>& differences) {
  std::string report = what + ": " + std::to_string(differences.size()) + " outputs differ from " +
                       VELISTO_GOLDEN_MANIFEST + "\n";
  for (std::size_t i = 0; i < differences.size() && i < kDifferencesShown; ++i)
    report += "  " + differences[i] + "\n";
  if (differences.size() > kDifferencesShown)
    report += "  ... and " + std::to_string(differences.size() - kDifferencesShown) + " more\n";
  return report;
}

constexpr char kHowToLook[] =
    "To look at them: build/bin/make-golden --keep DIR --set ID keeps the set's books and outputs "
    "below DIR/ID. After a change meant to alter outputs: build/bin/make-golden --write "
    "tests/golden/outputs.sha256, and commit the manifest with the change.";

class GoldenOutputTest : public testing::TestWithParam<OptionSet> {};

}  // namespace

// gtest names a failing set by this rather than by its bytes.
void PrintTo(const OptionSet& set, std::ostream* out) { *out << set.Id; }

namespace {

TEST_P(GoldenOutputTest, MatchesTheManifest) {
  const OptionSet& set = GetParam();
  ASSERT_TRUE(Recorded().Error.empty()) << Recorded().Error;
  const std::vector<GoldenLine> recorded = LinesOfSet(Recorded().Lines, set.Id);
  // Stops before the programs run: without recorded lines every output would be listed as
  // unexpected, which hides the one real cause.
  ASSERT_FALSE(recorded.empty()) << "no outputs of " << set.Id << " are recorded. " << kHowToLook;
  test::TempDir dir;
  const SetOutputs now = RunOptionSet(set, Books(), kPrograms, dir.Path());
  // The recorded lines go first: swapped, "missing" and "unexpected" would trade places.
  const std::vector<std::string> differences = Differences(recorded, now.Lines);
  EXPECT_TRUE(differences.empty())
      << Report("option set " + set.Id, differences) << "The set: " << set.Meaning << "\n  "
      << CommandLineOf(set) << "\n"
      << now.Console << kHowToLook;
}

// gtest takes only letters, digits and underscores in a test's name, and the names must differ. So
// two ids that differ only in "-" against "_" would clash here.
std::string TestNameOf(const testing::TestParamInfo<OptionSet>& info) {
  std::string name = info.param.Id;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(OptionSets, GoldenOutputTest, testing::ValuesIn(AllOptionSets()),
                         TestNameOf);

// Outputs follow from the books' bytes (an EPUB's identifier is made from
// them): when these differ, so will the outputs, for that reason alone.
TEST(GoldenInputTest, BooksAreMadeAsRecorded) {
  ASSERT_TRUE(Recorded().Error.empty()) << Recorded().Error;
  // Compares digests of the books' bytes without running a program, so a failure here points at
  // how the books are made.
  const std::vector<std::string> differences =
      Differences(LinesOfSet(Recorded().Lines, kInputSet), InputLines(Books()));
  EXPECT_TRUE(differences.empty()) << Report("the books", differences) << kHowToLook;
}

TEST(GoldenManifestTest, RecordsEveryOptionSetAndNoOther) {
  ASSERT_TRUE(Recorded().Error.empty()) << Recorded().Error;
  // The books' own lines stand in the manifest under kInputSet, which is no option set, so it is
  // known from the start. That also makes an option set of the same id fail as a duplicate.
  std::set<std::string> recorded, known = {kInputSet};
  for (const GoldenLine& line : Recorded().Lines) recorded.insert(line.Set);
  for (const OptionSet& set : AllOptionSets()) {
    EXPECT_TRUE(known.insert(set.Id).second) << "two option sets are called " << set.Id;
    EXPECT_TRUE(recorded.count(set.Id)) << set.Id << " has no recorded outputs. " << kHowToLook;
  }
  for (const std::string& set : recorded)
    EXPECT_TRUE(known.count(set)) << "the manifest records " << set << ", which no option set is. "
                                  << kHowToLook;
}

// A pair is four numbers: a factor and its level, then the other factor and its level, each an
// index into OptionFactors() or that factor's Levels.
std::string PairShown(const CoverPair& pair) {
  const std::vector<OptionFactor>& factors = OptionFactors();
  const auto shown = [&](int factor, int level) {
    const OptionFactor& f = factors[static_cast<std::size_t>(factor)];
    return f.Name + " " + f.Levels[static_cast<std::size_t>(level)].Label;
  };
  return shown(pair[0], pair[1]) + " with " + shown(pair[2], pair[3]);
}

TEST(GoldenOptionSetsTest, EveryPairOfValuesMeetsInARunThatReadsBoth) {
  ASSERT_GE(FactorNamed("OutputFormat"), 0);
  ASSERT_GE(FactorNamed("Books"), 0);
  std::vector<int> levels;
  // One count per factor, in the order of OptionFactors(), so that the indexes in a missing pair
  // fit PairShown.
  for (const OptionFactor& factor : OptionFactors())
    levels.push_back(static_cast<int>(factor.Levels.size()));
  // PairCountsIn is handed over so that a pair is met only by a row where it has an effect, not by
  // one that merely contains both values.
  for (const CoverPair& pair : MissingPairs(ConvertRows(), levels, PairCountsIn))
    ADD_FAILURE() << "no option set runs " << PairShown(pair);
}

TEST(GoldenOptionSetsTest, EverySliceHoldsBooksOfEveryKind) {
  std::map<std::string, std::set<int>> slicesOfKind;
  for (const GoldenBook& book : Books()) {
    // A book for every slice counts in all four. A kind whose books lie only in slices 0, 1 and 3
    // ends with a set of three and fails below.
    for (int slice = 0; slice < kBookSlices; ++slice)
      if (book.Slice == kEverySlice || book.Slice == slice) slicesOfKind[book.Kind].insert(slice);
  }
  for (const auto& [kind, slices] : slicesOfKind)
    EXPECT_EQ(slices.size(), static_cast<std::size_t>(kBookSlices)) << kind;
  // A kind without a single book never enters the map, so the loop above cannot notice it; this
  // count does.
  EXPECT_EQ(slicesOfKind.size(), 13u)
      << "sample, umd-text, umd-picture, damaged and nine JAR layouts";
}

}  // namespace
}  // namespace velisto::golden

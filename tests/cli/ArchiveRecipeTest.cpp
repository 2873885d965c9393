// The README's recipe for an archive too large for one machine, driven with
// GNU parallel on this one: slices of one list in two job slots, their
// reports merged, against one run over the whole list; then the retry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;

constexpr char kParallel[] = "/usr/bin/parallel";

// Report lines without the time each book took.
std::vector<std::string> WithoutSeconds(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    lines.push_back(std::regex_replace(line, std::regex(",\"seconds\":[0-9.]+\\}$"), "}"));
  return lines;
}

std::string Shell(const std::string& command) { return "set -e; " + command; }

TEST(ArchiveRecipeTest, SlicesInParallelGiveTheReportOfOneRunAndARetryConvertsOnlyWhatIsMissing) {
  ASSERT_TRUE(std::filesystem::exists(kParallel)) << "GNU parallel (scripts/install-deps)";
  TempDir dir;
  std::string list;
  for (int i = 0; i < 7; ++i) {
    test::UmdSource book;
    book.Title = "";
    book.Chapters = {{"一", std::string(i + 1, 'x') + "\n"}};
    const std::string path = dir / ("library/book" + std::to_string(i) + ".umd");
    std::filesystem::create_directories(dir / "library");
    test::WriteFileBytes(path, test::WriteUmd(book));
    list += path + "\n";
  }
  test::WriteFileBytes(dir / "library/broken.umd", "not a book");
  list += dir / "library/broken.umd\n";
  test::WriteFileBytes(dir / "books.txt", list);
  std::filesystem::create_directories(dir / "single");
  std::filesystem::create_directories(dir / "sliced");

  const std::string convert = VELISTO_CONVERT_BIN;
  const ProgramResult single = test::RunProgram(
      "/bin/sh",
      {"-c", Shell(convert + " -q --from ../books.txt -o out --report - > report.jsonl || true")},
      dir / "single");
  ASSERT_EQ(single.ExitCode, 0) << single.Err;

  // Slices of three lines, two at a time, each with its own report on
  // standard output, which parallel keeps in the list's order.
  const std::string recipe = std::string(kParallel) +
                             " --will-cite -j 2 --pipe -N 3 --keep-order " + convert +
                             " -q --from - -o out --report - < ../books.txt > report.jsonl";
  const ProgramResult sliced =
      test::RunProgram("/bin/sh", {"-c", Shell(recipe + " || true")}, dir / "sliced");
  ASSERT_EQ(sliced.ExitCode, 0) << sliced.Err;
  const std::vector<std::string> expected =
      WithoutSeconds(test::ReadFileBytes(dir / "single/report.jsonl"));
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(WithoutSeconds(test::ReadFileBytes(dir / "sliced/report.jsonl")), expected);
  EXPECT_THAT(sliced.Err, testing::HasSubstr("broken.umd: not a UMD e-book"));

  // A book whose output went missing: the retry over the whole list
  // converts it alone, the others are skipped unread.
  std::filesystem::remove(dir / "sliced/out/book4.umd.zip");
  const std::string retry =
      std::string(kParallel) + " --will-cite -j 2 --pipe -N 3 --keep-order " + convert +
      " -q --skip-existing --from - -o out --report - < ../books.txt" + " > retry.jsonl";
  ASSERT_EQ(test::RunProgram("/bin/sh", {"-c", Shell(retry + " || true")}, dir / "sliced").ExitCode,
            0);
  std::vector<std::string> statuses;
  for (const std::string& line : WithoutSeconds(test::ReadFileBytes(dir / "sliced/retry.jsonl"))) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex("\"status\":\"([a-z]+)\""))) << line;
    statuses.push_back(m[1]);
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"skipped", "skipped", "skipped", "skipped",
                                                "converted", "skipped", "skipped", "failed"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "sliced/out/book4.umd.zip"));
  EXPECT_FALSE(std::filesystem::exists(dir / "sliced/out/book4_1.umd.zip"));
}

}  // namespace
}  // namespace velisto

// Clean-up while converting: --fix and --fix-preset, the stored rule list,
// and where the rules run among the other steps of a chapter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "support/CodePageText.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::TempDir;

// Runs the built converter on small books written into a temporary folder and checks its exit
// code, its standard error or the chapter file it leaves. The first two tests build a one-chapter
// UMD book, pass clean-up rules by option or stored settings, and compare the decoded output
// whole, line ends included. The last one needs no book, since its command lines must already fail
// as they are read.
TEST(FixWhileConvertingTest, RulesFromTheCommandLineOrTheStoredListCleanEveryChapter) {
  // The rows tell the rule sources apart by what stays: stored 115 drops the blank lines but keeps
  // the outer spaces, while --fix 106 over it drops the leading spaces and keeps the blank lines,
  // so 115 cannot have run as well.
  const struct {
    const char* name;
    const char* storedRules;  // the stored list, UTF-8; null: none stored
    std::vector<std::string> args;
    const char* expected;  // the chapter's text, UTF-8
  } cases[] = {
      {"nothing asked", nullptr, {}, "  床前明月光  \r\n\r\n\r\n疑是地上霜\r\n"},
      {"a preset", nullptr, {"--fix-preset", "tidy"}, "　　床前明月光\r\n\r\n　　疑是地上霜\r\n"},
      {"rules in order", nullptr, {"--fix", "105", "--fix=115"}, "床前明月光\r\n疑是地上霜\r\n"},
      {"the stored list", "115\n", {}, "  床前明月光  \r\n疑是地上霜\r\n"},
      {"--fix replaces the stored list",
       "115\n",
       {"--fix", "106"},
       "床前明月光  \r\n\r\n\r\n疑是地上霜\r\n"},
      {"FixText 0 switches the stored list off",
       "115\n",
       {"--set", "FixText=0"},
       "  床前明月光  \r\n\r\n\r\n疑是地上霜\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.storedRules) {
      // The rows with a stored list can pass only if the program reads its settings from this path
      // below its working folder.
      RegistryStore store(dir / ".config/velisto/settings.reg");
      store.BaseKey = kVelistoBaseKey;
      ConversionSettings stored;
      LoadSettings(stored, store, true);
      // Set after the load, so that loading cannot replace it, and before the save that writes it
      // out.
      stored.FixRulesText = c.storedRules;
      SaveSettings(stored, store);
    }
    test::UmdSource book;
    book.Chapters = {{"一", "  床前明月光  \n\n\n疑是地上霜\n"}};
    test::WriteFileBytes(dir / "book.umd", test::WriteUmd(book));
    // With TextCompress=1 the chapter comes out as a loose file under out/book, which the check
    // below reads directly.
    std::vector<std::string> args = {"-o", "out", "--set", "TextCompress=1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("book.umd");
    const test::ProgramResult r = test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path());
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(test::FromGbk(test::ReadFileBytes(dir / "out/book/一.txt")), c.expected);
  }
}

// The rule looks for the simplified 们, so the order shows: 我们的书 becomes 我门的书, then 我門的書. Mapped
// first, the text would hold 們, the rule would find nothing, and 我們的書 would come out.
TEST(FixWhileConvertingTest, RulesRunBeforeTheScriptMapping) {
  TempDir dir;
  test::UmdSource book;
  book.Chapters = {{"一", "我们的书"}};
  test::WriteFileBytes(dir / "book.umd", test::WriteUmd(book));
  const test::ProgramResult r =
      test::RunProgram(VELISTO_CONVERT_BIN,
                       {"-o", "out", "--set", "TextCompress=1", "--fix", "181,Text1=们,Text2=门",
                        "--set", "CodePageOut=traditional", "book.umd"},
                       dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(test::FromGbk(test::ReadFileBytes(dir / "out/book/一.txt")), "我門的書");
}

TEST(FixWhileConvertingTest, AnUnknownPresetOrAMalformedRuleIsAUsageError) {
  // No a.umd is ever written here, so exit code 2 and the message have to come from the arguments.
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--fix-preset", "shiny", "a.umd"},
       "no fix preset 'shiny' (there are tidy, compact, punctuation)"},
      {{"--fix", "12a", "a.umd"}, "--fix: rule '12a' does not start with a rule code"},
      {{"--fix=115,Param9=1", "a.umd"}, "--fix: rule '115,Param9=1': bad item 'Param9=1'"},
      {{"a.umd", "--fix"}, "--fix needs a value"},
  };
  for (const auto& c : cases) {
    const test::ProgramResult r = test::RunProgram(VELISTO_CONVERT_BIN, c.args, dir.Path());
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, ::testing::HasSubstr(c.error));
  }
}

}  // namespace
}  // namespace velisto

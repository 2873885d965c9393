// velisto-fix: its rule syntax, and the program itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "cli/FixOptions.h"
#include "fix/FixRuleCodes.h"
#include "fix/FixRuleText.h"
#include "platform/Charsets.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;
using ::testing::HasSubstr;

std::string Gbk(std::string_view utf8) { return Recode(utf8, kCodePageUtf8, kCodePageGbk); }

TEST(FixRuleSyntaxTest, ParsesCodesItemsAndEscapes) {
  const struct {
    const char* ruleText;
    FixRule expected;
  } cases[] = {
      {"115", {.Type = 115}},
      {"111,Param1=7,Param2=2", {.Type = 111, .Param1 = 7, .Param2 = 2}},
      {"181,Text1=a|b,Text2=x|y,Separator=|,Param3=1",
       {.Type = 181, .Param3 = 1, .Separator = '|', .Text1 = "a|b", .Text2 = "x|y"}},
      {"181,Text1=a\\,b,Text2=c\\\\d", {.Type = 181, .Text1 = "a,b", .Text2 = "c\\d"}},
      {"182,Text1=<,Text3=>,Text2=", {.Type = 182, .Text1 = "<", .Text3 = ">"}},
      {"181,Separator=0xFF,Text1=诗", {.Type = 181, .Separator = '\xFF', .Text1 = "诗"}},
      {"181,Separator=,,Text1=x", {}},  // an empty Separator is malformed
      {"999", {.Type = 999}},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<FixRule> rule = ParseFixRule(c.ruleText, error);
    if (c.expected.Type == 0) {
      EXPECT_FALSE(rule) << c.ruleText;
      continue;
    }
    ASSERT_TRUE(rule) << c.ruleText << ": " << error;
    EXPECT_EQ(*rule, c.expected) << c.ruleText;
  }
}

TEST(FixRuleSyntaxTest, RejectsMalformedRules) {
  for (const char* ruleText :
       {"", "abc", "115x", "115,", "115,Param1", "115,Param1=x", "115,Param4=1", "115,Separator=ab",
        "115,Separator=0x100", "115,Text1=a\\"}) {
    std::string error;
    EXPECT_FALSE(ParseFixRule(ruleText, error)) << ruleText;
    EXPECT_FALSE(error.empty()) << ruleText;
  }
}

// A stored rule list is written in the same syntax and read back whole:
// texts with separators, commas and backslashes, odd separators.
TEST(FixRuleSyntaxTest, RuleListsGoToTextAndBack) {
  std::vector<FixRule> rules = {
      {.Type = 115},
      {.Type = 111, .Param1 = 2, .Param2 = 2},
      {.Type = 181, .Param3 = 1, .Separator = '|', .Text1 = "a,b|c\\d", .Text2 = "甲|乙"},
      {.Type = 181, .Separator = '\xFF', .Text1 = "x", .Text2 = "y"},
      {.Type = 181, .Separator = ',', .Text1 = "p,q", .Text2 = "r"},
      {.Type = 182, .Text1 = "【", .Text2 = "", .Text3 = "】"},
      {.Type = 120, .Param1 = -3},
      {.Type = 181, .Separator = '|', .Text1 = "\r\n\r\n|\r", .Text2 = "\r\n|\\"},
  };
  const std::string text = FormatFixRuleList(rules);
  std::string error;
  EXPECT_EQ(ParseFixRuleList(text, &error), rules) << text;
  EXPECT_EQ(error, "");
  EXPECT_EQ(FormatFixRule(rules[1]), "111,Param1=2,Param2=2");

  const std::vector<FixRule> kept = ParseFixRuleList("115\r\nnot a rule\n\n116\n", &error);
  EXPECT_EQ(kept, (std::vector<FixRule>{{.Type = 115}, {.Type = 116}}));
  EXPECT_EQ(error, "rule 'not a rule' does not start with a rule code");
}

class FixCliTest : public ::testing::Test {
 protected:
  // Rewrites in.txt on each call, so standard input is empty unless input is given, even when args
  // name a file. The program runs inside dir, which is why tests can pass bare names such as
  // book.txt.
  ProgramResult Fix(const std::vector<std::string>& args, const std::string& input = "") {
    test::WriteFileBytes(dir / "in.txt", input);
    return test::RunProgram(VELISTO_FIX_BIN, args, dir.Path(), dir / "in.txt");
  }
  TempDir dir;
};

TEST_F(FixCliTest, AppliesRulesInOrderInGbkOrUtf8) {
  const struct {
    std::vector<std::string> args;
    std::string input, output;
  } cases[] = {
      // GBK in and out by default, from standard input; the rules' texts
      // are UTF-8, and lines are measured in GBK bytes.
      {{"-r", "105"}, Gbk("  甲  \r\n\t乙"), Gbk("甲\r\n乙")},
      {{"-r", "181,Text1=甲|乙,Text2=丙|丁,Separator=|"}, Gbk("甲乙"), Gbk("丙丁")},
      {{"-r", "120,Param1=4"}, Gbk("一二三"), Gbk("一二\r\n三")},
      // GBK text was decoded from GBK: 172 keeps it, 173 maps it and it stays GBK.
      {{"-r", "172"}, Gbk("后来為"), Gbk("后来為")},
      {{"-r", "173"}, Gbk("后来為"), Gbk("後來為")},
      {{"--utf8", "-r", "181,Text1=甲|乙,Text2=丙|丁,Separator=|"}, "甲乙", "丙丁"},
      // Rules apply in the order given: the second sees the first's result.
      {{"--utf8", "-r", "181,Text1=a,Text2=b", "-r", "181,Text1=b,Text2=c"}, "ab", "cc"},
      {{"--utf8", "-r", "186"}, "<p>One</p>Two&amp;", "\r\nOne\r\nTwo&"},
      {{"--utf8", "-r", "140", "-r", "4242"},
       "unknown codes change nothing",
       "unknown codes change nothing"},
      {{"--utf8"}, "no rules", "no rules"},
      // Markers are found in characters, never in their bytes: not across 场经
      // (B3 A1 BE AD) for 【 (A1 BE), nor in the second byte of 乤 (81 61) for "a".
      {{"-r", "182,Text1=【,Text3=】"},
       Gbk("市场经济很好。【注：略】下文"),
       Gbk("市场经济很好。下文")},
      {{"-r", "182,Text1=a,Text3=)"}, Gbk("乤(a)"), Gbk("乤(")},
      {{"--utf8", "-r", "182,Text1=a,Text3=)"}, "乤(a)", "乤("},
      // Breaks stay whole and in the text's own form.
      {{"--utf8", "-r", "113"}, "a\r\nb", "　a\r\n　b"},
      {{"--utf8", "-r", "189,Param1=1"}, "a\nb\nc\nd", "a\nb\nc\n"},
      {{"--utf8", "-r", "115"}, "a\n\nb\n", "a\nb\n"},
      {{"--utf8", "-r", "116"}, "a\n\n\n\nbc\n\nd", "a\n\nbc\n\nd"},
      // The text after a 0 byte is text too.
      {{"--utf8", "-r", "102"}, std::string("a b\0c d", 7), std::string("ab\0cd", 5)},
      // UTF-8 keeps every character, in the text and in the rules' texts.
      {{"--utf8"}, "𠀀 a 한국 😀", "𠀀 a 한국 😀"},
      {{"--utf8", "-r", "102", "-r", "181,Text1=𠮷,Text2=😀"}, "𠀀 𠮷 鿕", "𠀀😀鿕"},
      {{"--utf8", "-r", "171"}, "后来 𠮷", "後來 𠮷"},
      {{"--utf8", "-r", "170"}, "後來 𠮷「」", "后来 𠮷「」"},
      {{"--utf8", "-r", "120,Param1=4"}, "一二三", "一二\r\n三"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Fix(c.args, c.input);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, c.output);
  }
}

// --fix-preset gives the rules velisto-convert's preset gives, in their
// place among -r's; -i writes the result back into the file, keeping its
// permissions, and nothing else.
TEST_F(FixCliTest, PresetsAndInPlace) {
  const std::string text = "  甲  \r\n\r\n\r\n乙\r\n";
  const ProgramResult preset = Fix({"--utf8", "--fix-preset", "tidy"}, text);
  const ProgramResult rules =
      Fix({"--utf8", "-r", "105", "-r", "116", "-r", "111,Param1=2,Param2=2"}, text);
  ASSERT_EQ(preset.ExitCode, 0) << preset.Err;
  EXPECT_EQ(preset.Out, rules.Out);
  EXPECT_EQ(preset.Out, "　　甲\r\n\r\n　　乙\r\n");
  const std::string lines = "甲\r\n\r\n乙\r\n";
  EXPECT_EQ(Fix({"--utf8", "-r", "181,Text1=甲,Text2=丙", "--fix-preset=compact"}, lines).Out,
            Fix({"--utf8", "-r", "181,Text1=甲,Text2=丙", "-r", "119", "-r", "115"}, lines).Out);

  test::WriteFileBytes(dir / "book.txt", text);
  ASSERT_EQ(chmod((dir / "book.txt").c_str(), 0600), 0);
  // Another user's file keeps its owner when root writes it back.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir / "book.txt").c_str(), 65534, 65534), 0);
  }
  const ProgramResult inPlace = Fix({"--utf8", "-i", "--fix-preset", "tidy", "book.txt"});
  EXPECT_EQ(inPlace.ExitCode, 0) << inPlace.Err;
  EXPECT_EQ(inPlace.Out, "");
  EXPECT_EQ(test::ReadFileBytes(dir / "book.txt"), preset.Out);
  struct stat info {};
  ASSERT_EQ(stat((dir / "book.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"book.txt", "in.txt"})) << "no staging file left";

  // A file that cannot be written into is left as it was.
  std::filesystem::create_directories(dir / "ro");
  test::WriteFileBytes(dir / "ro/book.txt", text);
  test::ProgramOptions options;
  options.AsUser = true;
  for (const std::string& path : {dir.Path(), dir / "ro/book.txt"})
    std::filesystem::permissions(path, std::filesystem::perms::all);
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
  const ProgramResult refused =
      test::RunProgram(VELISTO_FIX_BIN, {"-i", "-r", "105", "ro/book.txt"}, dir.Path(), options);
  chmod((dir / "ro").c_str(), 0755);
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_THAT(refused.Err, HasSubstr("velisto-fix: ro/book.txt: "));
  EXPECT_EQ(test::ReadFileBytes(dir / "ro/book.txt"), text);
}

TEST_F(FixCliTest, ReadsAFileAndReportsErrors) {
  test::WriteFileBytes(dir / "book.txt", "x  y");
  const ProgramResult file = Fix({"-r", "102", "book.txt"});
  EXPECT_EQ(file.ExitCode, 0);
  EXPECT_EQ(file.Out, "xy");

  std::filesystem::create_directories(dir / "folder");
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* error;
  } failures[] = {
      {{"-r", "102", "missing.txt"}, "", "velisto-fix: missing.txt: No such file or directory\n"},
      {{"folder"}, "", "velisto-fix: folder: is a folder\n"},
      {{"--utf8"}, "ok \xE7\xBA then", "velisto-fix: standard input: not valid UTF-8 at byte 3\n"},
      {{"-r", "102"},
       "\xEF\xBB\xBF"
       "a\xFF",
       "velisto-fix: standard input: not valid UTF-8 at byte 4\n"},
  };
  for (const auto& c : failures) {
    const ProgramResult r = Fix(c.args, c.input);
    EXPECT_EQ(r.ExitCode, 1) << c.error;
    EXPECT_EQ(r.Err, c.error);
    EXPECT_EQ(r.Out, "");
  }

  for (const std::vector<std::string>& args : {std::vector<std::string>{"-r", "12a"},
                                               {"-r"},
                                               {"--frob"},
                                               {"a.txt", "b.txt"},
                                               {"--fix-preset"},
                                               {"--fix-preset", "tdy"},
                                               {"-i"},
                                               {"-i", "-"}}) {
    const ProgramResult r = Fix(args);
    EXPECT_EQ(r.ExitCode, 2);
    // One line, and the hint: not the whole help.
    EXPECT_THAT(r.Err, testing::MatchesRegex("velisto-fix: [^\n]*\n"
                                             "Try 'velisto-fix --help' for more information.\n"));
  }
  EXPECT_THAT(Fix({"--fix-preset", "tdy"}).Err,
              HasSubstr("no fix preset 'tdy'; did you mean 'tidy'?"));

  // A full disk behind standard output is an error, not a quiet success.
  const ProgramResult full = test::RunProgram(
      "/bin/sh", {"-c", std::string(VELISTO_FIX_BIN) + " book.txt > /dev/full"}, dir.Path());
  EXPECT_EQ(full.ExitCode, 1);
  EXPECT_EQ(full.Err, "velisto-fix: cannot write the output: No space left on device\n");
}

// A byte-order mark says UTF-8, whatever the options; UTF-8 read as GBK is
// warned of, and still done as asked.
TEST_F(FixCliTest, AByteOrderMarkMeansUtf8AndUtf8WithoutOneIsWarnedOf) {
  const std::string mark = "\xEF\xBB\xBF";
  const ProgramResult marked = Fix({"-r", "181,Text1=𠮷,Text2=😀"}, mark + "𠮷 한국");
  EXPECT_EQ(marked.ExitCode, 0) << marked.Err;
  EXPECT_EQ(marked.Out, mark + "😀 한국");
  EXPECT_EQ(marked.Err, "");

  const ProgramResult unmarked = Fix({}, "红楼梦");
  EXPECT_EQ(unmarked.ExitCode, 0);
  EXPECT_EQ(unmarked.Err, "velisto-fix: warning: standard input looks like UTF-8; use --utf8\n");
  const ProgramResult gbk = Fix({}, Gbk("红楼梦"));
  EXPECT_EQ(gbk.Err, "") << "GBK that is not UTF-8 needs no word";
  const ProgramResult ascii = Fix({}, "plain");
  EXPECT_EQ(ascii.Err, "");
}

TEST_F(FixCliTest, ListRulesNamesEveryRuleTheFixerKnows) {
  const ProgramResult r = Fix({"--list-rules"});
  EXPECT_EQ(r.ExitCode, 0);
  std::set<int> listed;
  std::istringstream lines(r.Out);
  for (std::string line; std::getline(lines, line);) {
    // atoi stops at the first character that is not a digit, so the name after the code does no
    // harm.
    const int code = std::atoi(line.c_str());
    EXPECT_GT(line.size(), 8u) << "a name follows the code: " << line;
    EXPECT_TRUE(listed.insert(code).second) << line;
  }
  std::set<int> known;
  // Codes from 1000 up are not tried: a rule numbered there would be listed but not known, and
  // fail the comparison until this bound is raised.
  for (int code = 0; code < 1000; ++code)
    if (FindRuleOperation(code)) known.insert(code);
  EXPECT_EQ(listed, known);
}

// Rules whose result outgrows the memory end with a message, not an abort.
TEST_F(FixCliTest, MemoryRunningOutIsAnErrorWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more than the limit";
#endif
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += std::string(100, 'x') + "\n";
  const struct {
    const char* name;
    std::string rule;
    std::string input;
  } cases[] = {
      {"181: every a of 1 MB becomes 120 KB", "181,Text1=a,Text2=" + std::string(120000, 'q'),
       std::string(1000000, 'a')},
      {"183: a 120 KB word to remove from 10 MB", "183,Text1=" + std::string(120000, 'q'), lines},
      {"185: 2 MB of braces laid out", "185", std::string(2000000, '{')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(dir / "in.txt", c.input);
    test::ProgramOptions options;
    options.StdinPath = dir / "in.txt";
    options.MemoryLimit = std::uint64_t{1} << 30;
    options.TimeLimitSeconds = 100;
    const ProgramResult r = test::RunProgram(VELISTO_FIX_BIN, {"-r", c.rule}, dir.Path(), options);
    EXPECT_EQ(r.Signal, 0);
    if (r.ExitCode == 0) continue;  // done within the memory: fine too
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "velisto-fix: out of memory\n");
    EXPECT_EQ(r.Out, "") << "nothing half made";
  }
}

}  // namespace
}  // namespace velisto

/*
 * Checks the rules that convert between simplified and traditional Chinese, 170 to 173, and the
 * table file that rule 170 applies after simplifying. The fixture moves the process into a
 * temporary directory, so a test decides whether the table file exists and what it holds. The
 * Apply helpers either create a fixer for one call or reuse the caller's, which matters because a
 * fixer keeps the table it has read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "settings/FixRule.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

std::string Gbk(std::string_view utf8) { return Recode(utf8, kCodePageUtf8, kCodePageGbk); }
std::string Big5(std::string_view utf8) { return Recode(utf8, kCodePageUtf8, kCodePageBig5); }

FixRule Rule(int type) {
  FixRule rule;
  rule.Type = type;
  return rule;
}

std::string Apply(TextFixer& fixer, const std::string& text, int type) {
  fixer.SetText(text);
  // These rules report a change even when the text stays the same, as "abc" with a line break
  // does, so success is expected for every row.
  EXPECT_TRUE(fixer.ApplyRule(Rule(type))) << "rule " << type;
  return std::string(fixer.ResultText());
}

std::string Apply(const std::string& text, int type, int codePage = kCodePageGbk) {
  TextFixer fixer(codePage, codePage);
  return Apply(fixer, text, type);
}

// Each test runs in a fresh current directory, where rule 170 looks for its
// table file.
class ScriptRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  // This runs before the members are destroyed, so the process has left the temporary directory by
  // the time dir_ goes.
  void TearDown() override { std::filesystem::current_path(saved_); }

  void WriteTableFile(const std::string& bytes) {
    test::WriteFileBytes(dir_ / "繁简表.tab", bytes);
  }
  void RemoveTableFile() { std::filesystem::remove(dir_ / "繁简表.tab"); }

  test::TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(ScriptRulesTest, RulesRewriteTheWholeTextAndReportAChange) {
  const struct {
    int type;
    std::string text;
    std::string expected;
  } cases[] = {
      {170, "後來為 abc", "后来为 abc"},
      {170, "abc\r\n", "abc\r\n"},
      {171, "为后来 abc", "爲後來 abc"},  // OpenCC's standard forms
      {171, "abc\r\n", "abc\r\n"},
      // The text was decoded from Big5 or GBK before it came: 172 keeps it,
      // and 173 maps it, leaving to the writer what Big5 lacks.
      {172, "後來為 abc", "後來為 abc"},
      {172, "为后来\r\n", "为后来\r\n"},
      {173, "为后来 abc", "為後來 abc"},
      {173, "为ā", "為ā"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Apply(c.text, c.type), c.expected);
  }
}

// The file is written as the text's output is: in its code page, or UTF-8.
TEST_F(ScriptRulesTest, TableFileReplacesAfterSimplifying) {
  const struct {
    std::string file;
    std::string text;
    std::string expected;
    int codePage = kCodePageGbk;
  } cases[] = {
      {"a/b\nx\n", "abc", "xc"},
      {"a/b\r\nx\r\n", "abc", "xc"},
      {"a\nx\nb\ny\n", "ab", "xb"},
      {Gbk("计算机") + "\n" + Gbk("电脑"), "計算機。", "电脑。"},
      {"计算机\n电脑", "計算機。", "电脑。", kCodePageUtf8},
      {Big5("中文") + "\n" + Big5("華文"), "中文。", "華文。", kCodePageBig5},
  };
  // The first line lists the search strings and the second their replacements, split at slashes.
  // With a/b over x, b has no replacement and is deleted, so abc becomes xc. Lines after the
  // second are ignored: in the third row b stays. Keys must be simplified for GBK text, since 計算機
  // is already 计算机 when the table is applied.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteTableFile(c.file);
    EXPECT_EQ(Apply(c.text, 170, c.codePage), c.expected);
  }
}

TEST_F(ScriptRulesTest, TableIsReadOncePerFixer) {
  WriteTableFile("a\nx\n");
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  EXPECT_EQ(Apply(fixer, "a", 170), "x");
  // With the file gone, only the table cached in this fixer can still turn a into x. The new fixer
  // in the last check has no cache and finds no file, so a stays.
  RemoveTableFile();
  EXPECT_EQ(Apply(fixer, "a", 170), "x");
  EXPECT_EQ(Apply("a", 170), "a");
}

TEST_F(ScriptRulesTest, MissingTableFileLeavesTheReloadFlagSet) {
  TextFixer fixer(kCodePageGbk, kCodePageGbk);
  EXPECT_FALSE(LoadTableFile(fixer));
  // The flag stays set after a failed load, and the second call, once the file exists, loads one
  // key and clears it.
  EXPECT_TRUE(fixer.ReloadTable());
  EXPECT_TRUE(fixer.CachedTable().Empty());

  WriteTableFile("a\nx\n");
  EXPECT_TRUE(LoadTableFile(fixer));
  EXPECT_FALSE(fixer.ReloadTable());
  EXPECT_EQ(fixer.CachedTable().Keys().size(), 1u);
}

}  // namespace
}  // namespace velisto

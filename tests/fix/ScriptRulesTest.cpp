#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "settings/FixRule.h"
#include "support/TempDir.h"
#include "text/ChineseScript.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

std::string Gbk(std::string_view utf8) { return AnsiFromUtf8(utf8); }
std::string Big5(std::string_view utf8) {
  return EncodeFromUtf16(DecodeToUtf16(utf8, kCodePageUtf8), kCodePageBig5);
}

FixRule Rule(int type) {
  FixRule rule;
  rule.Type = type;
  return rule;
}

std::string Apply(TextFixer& fixer, const std::string& text, int type) {
  fixer.SetText(text);
  EXPECT_TRUE(fixer.ApplyRule(Rule(type))) << "rule " << type;
  return std::string(fixer.ResultText());
}

std::string Apply(const std::string& text, int type) {
  TextFixer fixer;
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
      {170, Gbk("後來為 abc"), Gbk("后来为 abc")},  {170, "abc\r\n", "abc\r\n"},
      {171, Gbk("为后来 abc"), Gbk("為後來 abc")},  {171, "abc\r\n", "abc\r\n"},
      {172, Big5("後來為 abc"), Gbk("後來為 abc")}, {173, Gbk("为后来 abc"), Big5("為後來 abc")},
      {173, Gbk("为ā"), Big5("為") + "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Apply(c.text, c.type), c.expected);
  }
}

TEST_F(ScriptRulesTest, TableFileReplacesAfterSimplifying) {
  const struct {
    std::string file;
    std::string text;
    std::string expected;
  } cases[] = {
      {"a/b\nx\n", "abc", "xc"},
      {"a/b\r\nx\r\n", "abc", "xc"},
      {"a\nx\nb\ny\n", "ab", "xb"},
      {Gbk("计算机") + "\n" + Gbk("电脑"), Gbk("計算機。"), Gbk("电脑。")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteTableFile(c.file);
    EXPECT_EQ(Apply(c.text, 170), c.expected);
  }
}

TEST_F(ScriptRulesTest, TableIsReadOncePerFixer) {
  WriteTableFile("a\nx\n");
  TextFixer fixer;
  EXPECT_EQ(Apply(fixer, "a", 170), "x");
  RemoveTableFile();
  EXPECT_EQ(Apply(fixer, "a", 170), "x");
  EXPECT_EQ(Apply("a", 170), "a");
}

TEST_F(ScriptRulesTest, MissingTableFileLeavesTheReloadFlagSet) {
  TextFixer fixer;
  EXPECT_FALSE(LoadTableFile(fixer));
  EXPECT_TRUE(fixer.ReloadTable());
  EXPECT_TRUE(fixer.CachedTable().Empty());

  WriteTableFile("a\nx\n");
  EXPECT_TRUE(LoadTableFile(fixer));
  EXPECT_FALSE(fixer.ReloadTable());
  EXPECT_EQ(fixer.CachedTable().Keys().size(), 1u);
}

}  // namespace
}  // namespace velisto

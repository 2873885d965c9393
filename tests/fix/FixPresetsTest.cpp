// Each named clean-up does what its name promises, on a text of the kind
// it is for.
#include <gtest/gtest.h>

#include <string>

#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"
#include "fix/TextFixer.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

TEST(FixPresetsTest, EachPresetDoesWhatItsNameSays) {
  const struct {
    const char* name;
    const char* text;  // UTF-8
    const char* expected;
  } cases[] = {
      // Lines trimmed, blank lines down to one, each line indented by two 　.
      {"tidy", "  第一段  \r\n\r\n\r\n\r\n\t第二段 \r\n　第三段\r\n",
       "　　第一段\r\n\r\n　　第二段\r\n　　第三段\r\n"},
      // Lines broken inside paragraphs joined, then the blank lines gone.
      {"compact", "这是一段被\r\n硬换行的文字。\r\n\r\n第二段\r\n也是。\r\n\r\n　第三段",
       "这是一段被硬换行的文字。\r\n第二段也是。\r\n　第三段"},
      {"punctuation", "他说, \"好(吧)?\"; 'x': 完!", "他说， “好（吧）？”； ‘x’： 完！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixPreset* preset = FindFixPreset(c.name);
    ASSERT_NE(preset, nullptr);
    std::string error;
    const std::vector<FixRule> rules = ParseFixRuleList(preset->Rules, &error);
    ASSERT_EQ(error, "");
    TextFixer fixer(kCodePageGbk, kCodePageGbk);
    fixer.SetText(c.text);
    EXPECT_TRUE(fixer.ApplyRules(rules));
    EXPECT_EQ(fixer.ResultText(), c.expected);
  }
  EXPECT_EQ(FindFixPreset("nothing"), nullptr);
}

}  // namespace
}  // namespace velisto

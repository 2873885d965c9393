// The options dialog's clean-up choices and the rule list they are stored as.
#include <gtest/gtest.h>

#include "fix/FixChoices.h"
#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"

namespace velisto {
namespace {

std::vector<FixRule> Rules(const char* lines) { return ParseFixRuleList(lines); }

TEST(FixChoicesTest, ChoicesBecomeRulesInWorkingOrderAndComeBack) {
  // NoBlankLines stays unset here: together with AtMostOneBlank it would write only rule 115, and
  // the round trip below could not give both back.
  FixChoices every;
  every.Replace = true;
  every.Find = "a|b";
  every.ReplaceWith = "x|";
  every.TrimLines = every.JoinParagraphs = every.AtMostOneBlank = true;
  every.Indent = true;
  every.IndentKind = 1;
  every.IndentCount = 4;
  every.Wrap = true;
  every.WrapWidth = 60;
  every.FullWidthPunctuation = every.ChineseQuotes = true;
  const std::vector<FixRule> rules = RulesFromChoices(every);
  // The order of the list is fixed by the function, not by the order of the assignments above. One
  // choice may take two rules, as full-width punctuation takes 136 and 142, and the indent's kind
  // and count become Param1 and Param2 of 111.
  EXPECT_EQ(FormatFixRuleList(rules),
            "181,Separator=|,Text1=a|b,Text2=x|\n105\n119\n116\n111,Param1=1,Param2=4\n"
            "120,Param1=60\n136\n142\n137\n138\n");
  EXPECT_EQ(ChoicesFromRules(rules), every);
  EXPECT_EQ(ChoicesFromRules({}), FixChoices{});
  EXPECT_EQ(RulesFromChoices(FixChoices{}), std::vector<FixRule>{});
}

TEST(FixChoicesTest, RulesOfNoChoiceAreKeptAfterTheChosenOnes) {
  // 105 and 111 are taken out as choices wherever they stand. The rest keep their order among
  // themselves, 171, 136, 137, but move behind the chosen rules when written back.
  const FixChoices choices = ChoicesFromRules(Rules("171\n105\n136\n111,Param1=2,Param2=2\n137\n"));
  EXPECT_TRUE(choices.TrimLines);
  EXPECT_TRUE(choices.Indent);
  EXPECT_FALSE(choices.FullWidthPunctuation) << "136 alone is not the choice of 136 and 142";
  EXPECT_EQ(FormatFixRuleList(choices.Others), "171\n136\n137\n");
  EXPECT_EQ(FormatFixRuleList(RulesFromChoices(choices)),
            "105\n111,Param1=2,Param2=2\n171\n136\n137\n");
}

TEST(FixChoicesTest, RemovingBlankLinesWinsOverKeepingOne) {
  FixChoices both;
  both.AtMostOneBlank = both.NoBlankLines = true;
  EXPECT_EQ(FormatFixRuleList(RulesFromChoices(both)), "115\n");
}

TEST(FixChoicesTest, TheTidyPresetIsThreeChoices) {
  const FixChoices tidy = ChoicesFromRules(Rules(FindFixPreset("tidy")->Rules));
  EXPECT_TRUE(tidy.TrimLines && tidy.AtMostOneBlank && tidy.Indent);
  EXPECT_EQ(tidy.IndentKind, 2);
  EXPECT_EQ(tidy.IndentCount, 2);
  // Nothing is left over, so the choices alone stand for the whole preset.
  EXPECT_TRUE(tidy.Others.empty());
}

}  // namespace
}  // namespace velisto

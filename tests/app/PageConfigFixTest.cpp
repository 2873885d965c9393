// The clean-up page of the options: it shows the stored rule list as its
// choices, and OK stores the choices as the rule list, through the TXT
// options dialog into the record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/PageConfigFix.h"
#include "app/PageConfigTxt.h"
#include "fix/FixPresets.h"
#include "settings/ConversionSettings.h"
#include "settings/RegistryStore.h"
#include "support/TempDir.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

// Loads a rule list, checks what the page makes of it, changes some choices and compares the whole
// list that accept() writes. The exact string matters: it fixes the order in which rules are
// written as well as their numbers.
TEST(PageConfigFixTest, ShowsTheStoredRulesAsChoicesAndKeepsTheOthers) {
  CPageConfigFix page;
  page.fixText = 0;
  // 171 has no choice on the page, so it is the one rule the label counts. 181 fills the two
  // replace edits with separators kept, so the empty first item of Text2 survives as a leading |.
  page.fixRules = std::string(FindFixPreset("tidy")->Rules) +
                  "171\n181,Separator=|,Text1=广告|！！,Text2=|！\n";
  page.show();
  EXPECT_FALSE(page.FixTextBox().isChecked());
  EXPECT_TRUE(page.Box(&FixChoices::TrimLines).isChecked());
  EXPECT_TRUE(page.Box(&FixChoices::AtMostOneBlank).isChecked());
  EXPECT_TRUE(page.Box(&FixChoices::Indent).isChecked());
  EXPECT_FALSE(page.Box(&FixChoices::JoinParagraphs).isChecked());
  EXPECT_EQ(page.IndentKind().currentText(), QStringLiteral("全角空格"));
  EXPECT_EQ(page.IndentCount().text(), "2");
  EXPECT_TRUE(page.Box(&FixChoices::Replace).isChecked());
  EXPECT_EQ(page.FindEdit().text(), QStringLiteral("广告|！！"));
  EXPECT_EQ(page.ReplaceEdit().text(), QStringLiteral("|！"));
  EXPECT_EQ(page.OthersLabel().text(), QStringLiteral("另有 1 条规则，随后进行"));

  page.FixTextBox().setChecked(true);
  page.Box(&FixChoices::AtMostOneBlank).setChecked(false);
  page.Box(&FixChoices::JoinParagraphs).setChecked(true);
  page.IndentKind().setCurrentIndex(2);
  page.IndentCount().setText("1");
  page.Box(&FixChoices::Wrap).setChecked(true);
  page.WrapWidth().setText("0");  // no width: the usual one
  page.accept();
  EXPECT_EQ(page.fixText, 1);
  // Replacement comes first and the rule without a choice last, though 171 stood before 181 in the
  // input. Index 2 with count 1 gives 111,Param1=4,Param2=1, so the stored kind is not the list
  // index. Width 0 becomes Param1=80.
  EXPECT_EQ(page.fixRules,
            "181,Separator=|,Text1=广告|！！,Text2=|！"
            "\n105\n119\n111,Param1=4,Param2=1\n120,Param1=80\n171\n");
}

TEST(PageConfigFixTest, TheTxtOptionsOpenItAndStoreItsChoiceOnOk) {
  test::TempDir dir;
  RegistryStore store(dir / "settings.reg");
  store.BaseKey = kVelistoBaseKey;
  // The same edit runs twice, ending once in OK and once in Cancel, to show that only the outer
  // dialog decides.
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    ConversionSettings record;
    record.FixText = 1;
    record.FixRulesText = "115\n";
    CPageConfigTxt options(store);
    options.settings = &record;
    // Answers the modal page in place of a user. The cast to a reference throws if the options
    // open any other dialog.
    options.modalRunner = [](QDialog& dialog) {
      auto& page = dynamic_cast<CPageConfigFix&>(dialog);
      page.show();
      EXPECT_TRUE(page.Box(&FixChoices::NoBlankLines).isChecked());
      page.Box(&FixChoices::TrimLines).setChecked(true);
      page.accept();
      return static_cast<int>(QDialog::Accepted);
    };
    options.show();
    options.FixButton().click();
    EXPECT_EQ(record.FixRulesText, "115\n") << "nothing stored before OK";
    confirm ? options.accept() : options.reject();
    // 105 lands before 115 though it was ticked later: the page writes rules in its own order.
    EXPECT_EQ(record.FixRulesText, confirm ? "105\n115\n" : "115\n");
  }
}

}  // namespace
}  // namespace velisto

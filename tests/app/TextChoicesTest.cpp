// The options dialog's script mapping, HTML chapters and JAD choices: shown
// from the record, written back by OK and left alone by Cancel, and saved
// by the window for the next one.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "app/PageConfigTxt.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStorage.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

// The settings the choices stand for.
struct TextChoices {
  std::string in, out;
  // Kept as numbers, not bools, because stored values such as 2 and -1 must come back unchanged.
  int htm2Txt, writeJad;
  // Compares member by member, so one EXPECT_EQ covers all four settings.
  bool operator==(const TextChoices&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison in the same
// brace form as the case table.
void PrintTo(const TextChoices& c, std::ostream* os) {
  *os << "{\"" << c.in << "\", \"" << c.out << "\", " << c.htm2Txt << ", " << c.writeJad << "}";
}

// The inverse of PutChoices; a setting added to TextChoices has to go into both and into PrintTo,
// or a difference in it goes unseen.
TextChoices ChoicesOf(const ConversionSettings& s) {
  return {s.CodePageIn, s.CodePageOut, s.Htm2Txt, s.WriteJad};
}

void PutChoices(ConversionSettings& s, const TextChoices& c) {
  s.CodePageIn = c.in;
  s.CodePageOut = c.out;
  s.Htm2Txt = c.htm2Txt;
  s.WriteJad = c.writeJad;
}

// Selects the item showing text, as a user picking it from the list would.
void Pick(QComboBox& box, const QString& text) {
  // findText matches the whole text, case included, by default, and gives -1 when no item has it.
  const int index = box.findText(text);
  // A failed ASSERT leaves only this function; the calling test goes on with the selection as it
  // was.
  ASSERT_GE(index, 0) << text.toStdString();
  box.setCurrentIndex(index);
}

class TextChoicesTest : public DialogTestBase {
 protected:
  // The dialog works on the caller's record through a pointer, so the record must outlive it. The
  // pointer is set before show(), so that the boxes can be filled from the record.
  std::unique_ptr<CPageConfigTxt> Open(ConversionSettings& record) {
    auto dialog = std::make_unique<CPageConfigTxt>(store);
    dialog->settings = &record;
    dialog->show();
    return dialog;
  }
};

// Each case stores four settings, checks what the boxes show, makes its picks and compares the
// record after OK. The first goes from default/default with both boxes ticked to big5/traditional,
// and unticking only the HTML box turns its 1 into 0.
TEST_F(TextChoicesTest, ShowsTheRecordAndOkWritesWhatWasChosen) {
  const std::string gbkFan = "繁";
  const struct {
    TextChoices stored;
    const char *shownIn, *shownOut;  // the selected items' texts
    bool htmShown, jadShown;
    const char *pickIn, *pickOut;  // items picked, nullptr: left as shown
    bool htmSet, jadSet;
    TextChoices saved;
  } cases[] = {
      {{"default", "default", 1, 1},
       "默认（GBK编码）",
       "默认（简体）",
       true,
       true,
       "Big5编码",
       "繁体（ANSI仍为GBK）",
       false,
       true,
       {"big5", "traditional", 0, 1}},
      {{"gbk", "big5", 0, 0},
       "GBK编码",
       "繁体（ANSI输出为Big5）",
       false,
       false,
       nullptr,
       nullptr,
       true,
       false,
       {"gbk", "big5", 1, 0}},
      {{"utf-8", "traditional", 1, 0},
       "UTF-8编码",
       "繁体（ANSI仍为GBK）",
       true,
       false,
       "默认（GBK编码）",
       "简体（GBK）",
       true,
       true,
       {"default", "gbk", 1, 1}},
      // Values the lists lack are shown as stored and kept; so are numbers
      // other than 0 and 1 while their box stays as it showed them.
      {{"BIG5", "big5 traditional", 2, -1},
       "BIG5",
       "big5 traditional",
       true,
       true,
       nullptr,
       nullptr,
       true,
       true,
       {"BIG5", "big5 traditional", 2, -1}},
      {{"", gbkFan, 7, 3}, "", "繁", true, true, nullptr, nullptr, true, false, {"", gbkFan, 7, 0}},
      {{"big5", "zh-hk", 1, 1},
       "Big5编码",
       "zh-hk",
       true,
       true,
       nullptr,
       "默认（简体）",
       true,
       true,
       {"big5", "default", 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.in + " / " + c.stored.out);
    ConversionSettings record;
    PutChoices(record, c.stored);
    auto dialog = Open(record);
    QComboBox& in = dialog->SourceScriptBox();
    QComboBox& out = dialog->WantedScriptBox();
    EXPECT_EQ(in.currentText().toStdString(), c.shownIn);
    EXPECT_EQ(out.currentText().toStdString(), c.shownOut);
    EXPECT_EQ(dialog->Htm2TxtBox().isChecked(), c.htmShown);
    EXPECT_EQ(dialog->WriteJadBox().isChecked(), c.jadShown);

    // A null pick leaves the box untouched, which shows that OK keeps a value the user never
    // changed, even one outside the usual list.
    if (c.pickIn) Pick(in, U(c.pickIn));
    if (c.pickOut) Pick(out, U(c.pickOut));
    // Setting a box to the state it already has must not normalise the number behind it. With 7
    // and 3 stored, both boxes show ticked; the first stays ticked and keeps 7, the second is
    // unticked and saves 0.
    dialog->Htm2TxtBox().setChecked(c.htmSet);
    dialog->WriteJadBox().setChecked(c.jadSet);
    dialog->accept();
    EXPECT_EQ(ChoicesOf(record), c.saved);
  }
}

TEST_F(TextChoicesTest, EachItemWritesItsOwnValueAndAStrangeOneIsListedOnlyWhenStored) {
  ConversionSettings record;
  PutChoices(record, {"default", "big5", 1, 1});
  auto dialog = Open(record);
  QComboBox& in = dialog->SourceScriptBox();
  QComboBox& out = dialog->WantedScriptBox();
  // The order here is the order of the items in the boxes, since the loop below selects by index.
  const std::vector<std::string> inValues = {"default", "gbk",    "big5",
                                             "utf-8",   "taiwan", "hongkong"};
  const std::vector<std::string> outValues = {"default", "gbk",           "big5",     "traditional",
                                              "taiwan",  "taiwan-idioms", "hongkong", "keep"};
  ASSERT_EQ(in.count(), static_cast<int>(inValues.size()));
  ASSERT_EQ(out.count(), static_cast<int>(outValues.size()));
  // Each item stands for another value, so each writes its own.
  for (std::size_t i = 0; i < outValues.size(); ++i) {
    // The source list is shorter, so its index wraps: i = 6 and 7 select items 0 and 1 again while
    // the wanted list goes on to its end.
    in.setCurrentIndex(static_cast<int>(i % inValues.size()));
    out.setCurrentIndex(static_cast<int>(i));
    // One dialog is accepted again and again. The first accept() hides it, yet later ones must
    // still write the current selection.
    dialog->accept();
    EXPECT_EQ(record.CodePageIn, inValues[i % inValues.size()]);
    EXPECT_EQ(record.CodePageOut, outValues[i]);
  }
  EXPECT_EQ(out.itemText(7), QStringLiteral("保持原文"));

  // This value is not in outValues, so the new dialog must list it as one extra item, 9 instead of
  // 8. The source value left by the last pass is "gbk" (7 % 6 = 1), which is already listed, so
  // that box stays at 6.
  record.CodePageOut = "simplified";
  dialog = Open(record);
  // Asks the new dialog for its boxes: the assignment above destroyed the old one, and in and out
  // referred to its children.
  EXPECT_EQ(dialog->WantedScriptBox().count(), static_cast<int>(outValues.size()) + 1);
  EXPECT_EQ(dialog->SourceScriptBox().count(), static_cast<int>(inValues.size()));
}

TEST_F(TextChoicesTest, CancelWritesNothing) {
  ConversionSettings record;
  // Every edit below differs from these values, so a Cancel that wrote even one of them would fail
  // the comparison.
  const TextChoices before{"big5", "odd value", 1, 0};
  PutChoices(record, before);
  auto dialog = Open(record);
  Pick(dialog->SourceScriptBox(), U("UTF-8编码"));
  Pick(dialog->WantedScriptBox(), U("简体（GBK）"));
  dialog->Htm2TxtBox().setChecked(false);
  dialog->WriteJadBox().setChecked(true);
  dialog->reject();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(ChoicesOf(record), before);
}

// The window saves what the options chose, and the next window's options
// show it.
TEST_F(ConvertDlgTest, OptionsSaveTheTextChoicesForTheNextWindow) {
  // The modal runner installed by Open() calls this just before it accepts the options dialog.
  editOptions = [](CPageConfigTxt& options) {
    Pick(options.SourceScriptBox(), U("Big5编码"));
    Pick(options.WantedScriptBox(), U("繁体（ANSI仍为GBK）"));
    options.Htm2TxtBox().setChecked(false);
    options.WriteJadBox().setChecked(false);
  };
  {
    // The inner block destroys the first window before the settings are read, so the values
    // checked next can only come from the store.
    auto d = Open();
    Button(*d, "optionsButton")->click();
  }
  ConversionSettings loaded;
  LoadSettings(loaded, store, true);
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(ChoicesOf(loaded), (TextChoices{"big5", "traditional", 0, 0}));

  QString shownIn, shownOut;
  // Both start as the opposite of what is expected, so the test fails if the hook is never called.
  bool htmShown = true, jadShown = true;
  // Holds references to locals of this test, so it must not be called after the test body ends.
  editOptions = [&](CPageConfigTxt& options) {
    shownIn = options.SourceScriptBox().currentText();
    shownOut = options.WantedScriptBox().currentText();
    htmShown = options.Htm2TxtBox().isChecked();
    jadShown = options.WriteJadBox().isChecked();
  };
  auto d = Open();
  Button(*d, "optionsButton")->click();
  EXPECT_EQ(shownIn, U("Big5编码"));
  EXPECT_EQ(shownOut, U("繁体（ANSI仍为GBK）"));
  EXPECT_FALSE(htmShown);
  EXPECT_FALSE(jadShown);
}

}  // namespace
}  // namespace velisto

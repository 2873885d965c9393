/*
 * Checks the table of settings against two lists written out by hand: kFieldDefaults, with the
 * fields and values of a new record, and kLayout, with the section, name and fallback of stored
 * values. Tests reach a record's fields through the table's member pointers, so a new field is
 * covered once it is in the table and the lists. The two sets of defaults differ on purpose in
 * places, as a record that was loaded from an empty store is not the same as a new one. Loading is
 * driven by EmptySettingsStore or by FakeStore, which also notes what was asked for.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/ConversionSettings.h"
#include "settings/FixRule.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsStorage.h"
#include "settings/SettingsTable.h"

namespace velisto {
namespace {

using S = ConversionSettings;

// Derives different values for most of the fields from the two arguments, so that a copy which
// drops or swaps one compares unequal: Rule(7, "seven") has parameters 8, 9 and 3 and the texts
// "seven", "seven2" and "seven3".
FixRule Rule(int type, const std::string& text) {
  FixRule rule;
  rule.Type = type;
  rule.Param1 = type + 1;
  rule.Param2 = type + 2;
  rule.Param3 = 3;
  rule.Separator = ',';
  rule.Text1 = text;
  rule.Text2 = text + "2";
  rule.Text3 = text + "3";
  return rule;
}

// ---------------------------------------------------------------------------
// Fields by name, with the defaults of a new record

struct FieldDefault {
  const char* name;
  // Compared for number fields only; text rows carry a 0 here.
  int number;
  const char* text;  // null for a number field
};

// The save folder's default lies in the user's home folder.
const char* const kHomeSavePath = "~/Darnix";
// Compares addresses, not characters: a row has to use kHomeSavePath itself to be recognised, as a
// literal with the same text may lie elsewhere. The real path depends on the user, so it is asked
// for when the test runs.
std::string Expected(const char* text) { return text == kHomeSavePath ? DefaultSavePath() : text; }

// The names are those of the fields, not of the stored values: the text of the rules is
// "FixRulesText" here but is stored as "FixRules". The order does not matter, since each row is
// looked up by name.
const FieldDefault kFieldDefaults[] = {
    {"Producers", 0, ""},
    {"ProducersEmail", 0, ""},
    {"BookTitle", 0, ""},
    {"BookFormat", 0, nullptr},
    {"FixText", 1, nullptr},
    {"Htm2Txt", 1, nullptr},
    {"CodePageIn", 0, "default"},
    {"CodePageOut", 0, "default"},
    {"SavePath", 0, kHomeSavePath},
    {"SaveFlag", 0, nullptr},
    {"JarSplit", 0, nullptr},
    {"JarSplitLength", 512, nullptr},
    {"PhoneType", 0, nullptr},
    {"bFilename", 1, nullptr},
    {"bBookTitle", 1, nullptr},
    {"TextHight", 10, nullptr},
    {"TextColor", 0, nullptr},
    {"BackColor", 0xEDFFFF, nullptr},
    {"DeleteHhp", 1, nullptr},
    {"TextFormat", 0, nullptr},
    {"TextLineBreak", 0, nullptr},
    {"OutputFormat", 0, nullptr},
    {"EpubWriting", 0, nullptr},
    {"PictureBooks", 0, nullptr},
    {"TextCover", 0, nullptr},
    {"TextNameWay", 0, nullptr},
    {"WriteJad", 1, nullptr},
    {"Jobs", 0, nullptr},
    {"ExistingBooks", 0, nullptr},
    {"TextCompress", 0, nullptr},
    {"TextMerge", 0, nullptr},
    {"TextMergeChapter", 1, nullptr},
    {"TextMergeSize", 512, nullptr},
    {"FixRulesText", 0, ""},
};

TEST(SettingsFieldsTest, EveryFieldIsFoundByNameWithItsDefault) {
  const ConversionSettings s;
  for (const FieldDefault& d : kFieldDefaults) {
    SCOPED_TRACE(d.name);
    const Setting* field = FindSetting(d.name);
    // ASSERT, because the lines below go through the pointer.
    ASSERT_NE(field, nullptr);
    // A field is either text or number, and exactly one of its two member pointers is set. Code
    // that walks the table relies on this when it tests Number and otherwise uses Text.
    if (d.text) {
      ASSERT_NE(field->Text, nullptr);
      EXPECT_EQ(field->Number, nullptr);
      EXPECT_NE(field->Type, SettingType::Number);
      EXPECT_EQ(s.*field->Text, Expected(d.text));
    } else {
      ASSERT_NE(field->Number, nullptr);
      EXPECT_EQ(field->Text, nullptr);
      EXPECT_EQ(field->Type, SettingType::Number);
      EXPECT_EQ(s.*field->Number, d.number);
    }
  }
  // The loop finds each listed name; the equal count then shows that the table has no field this
  // list lacks. A new setting therefore needs a row above.
  EXPECT_EQ(AllSettings().size(), std::size(kFieldDefaults));
}

TEST(SettingsFieldsTest, UnknownNamesAreNotFound) {
  // Lookup is exact: other case, a trailing space or an empty name find nothing. "FixRules" is a
  // stored name, and FindSetting does not go by those.
  for (const char* name : {"", "textmergesize", "TextMergeSize ", "CreateTime", "FixRules",
                           "CoverPicture", "Nonsense"}) {
    EXPECT_EQ(FindSetting(name), nullptr) << "\"" << name << "\"";
  }
}

// Gives every field of the table its own value: the n-th field gets 1000 + n
// or "value n".
void FillDistinct(ConversionSettings& s) {
  // One count runs through both kinds of field, so no two fields get the same value, and a second
  // walk in the same order can work out what each should hold.
  int n = 0;
  for (const Setting& field : AllSettings()) {
    if (field.Number)
      s.*field.Number = 1000 + n;
    else
      s.*field.Text = "value " + std::to_string(n);
    ++n;
  }
}

TEST(SettingsFieldsTest, NoTwoNamesShareAField) {
  ConversionSettings s;
  FillDistinct(s);
  int n = 0;
  // This has to be a second loop, after all the fields are written. If the entries 3 and 5 shared
  // one number, it would end as 1005, and the check for entry 3 would miss its 1003.
  for (const Setting& field : AllSettings()) {
    SCOPED_TRACE(field.Name);
    if (field.Number)
      EXPECT_EQ(s.*field.Number, 1000 + n);
    else
      EXPECT_EQ(s.*field.Text, "value " + std::to_string(n));
    ++n;
  }
}

// ---------------------------------------------------------------------------
// Construction and copying

TEST(ConversionSettingsTest, ANewRecordHasNoRules) {
  const ConversionSettings s;
  EXPECT_EQ(s.TextMergeSize, 512);
  EXPECT_TRUE(s.FixRules.empty());
}

TEST(ConversionSettingsTest, CopyTakesEveryField) {
  ConversionSettings source;
  FillDistinct(source);
  // The list of rules is not a field of the table, so FillDistinct leaves it empty, and it is set
  // and compared separately.
  source.FixRules = {Rule(1, "a"), Rule(2, "b")};

  ConversionSettings dest;
  dest = source;
  const ConversionSettings constructed(source);
  // Covers both assignment and copy construction. The cast gives the two pointers one type,
  // without which the braced list would not compile, as dest is not const.
  for (const ConversionSettings* copy :
       {static_cast<const ConversionSettings*>(&dest), &constructed}) {
    for (const Setting& field : AllSettings()) {
      SCOPED_TRACE(field.Name);
      if (field.Number)
        EXPECT_EQ(copy->*field.Number, source.*field.Number);
      else
        EXPECT_EQ(copy->*field.Text, source.*field.Text);
    }
    EXPECT_EQ(copy->FixRules, source.FixRules);
  }
}

TEST(ConversionSettingsTest, CopyReplacesTheRules) {
  ConversionSettings source;
  source.FixRules = {Rule(3, "c"), Rule(1, "a"), Rule(2, "b")};
  ConversionSettings dest;
  // Five old rules against three new ones: rules left over at the end would show, as would an
  // append. The new ones are out of order by type, so sorting would show too.
  for (int i = 10; i < 15; ++i) dest.FixRules.push_back(Rule(i, "old"));
  dest = source;
  EXPECT_EQ(dest.FixRules, (std::vector<FixRule>{Rule(3, "c"), Rule(1, "a"), Rule(2, "b")}));

  dest = ConversionSettings();
  EXPECT_TRUE(dest.FixRules.empty());
}

// ---------------------------------------------------------------------------
// Rules for one chapter

TEST(ConversionSettingsTest, BuildRuleArrayTable) {
  // Two independent switches decide the list. Htm2Txt puts a rule of type 186 at the front, but
  // just for HTML; FixText adds the record's own rules behind it in their order. With Htm2Txt 1
  // and FixText 0 an HTML chapter gets the one rule, and any other chapter gets none.
  FixRule html;  // nothing but its type
  html.Type = 186;
  const FixRule seven = Rule(7, "seven");
  const FixRule nine = Rule(9, "nine");
  const struct {
    int htm2txt;
    int fixText;
    bool isHtml;
    std::vector<FixRule> rules;
  } cases[] = {
      {1, 1, true, {html, seven, nine}},
      {1, 1, false, {seven, nine}},
      {0, 1, true, {seven, nine}},
      {1, 0, true, {html}},
      {1, 0, false, {}},
      {0, 0, true, {}},
  };
  for (const auto& c : cases) {
    ConversionSettings s;
    s.FixRules = {seven, nine};
    s.Htm2Txt = c.htm2txt;
    s.FixText = c.fixText;
    EXPECT_EQ(s.BuildRuleArray(c.isHtml), c.rules)
        << "Htm2Txt " << c.htm2txt << " FixText " << c.fixText << " html " << c.isHtml;
  }
}

// ---------------------------------------------------------------------------
// Loading from stored settings

// A store holding some values; records which values were asked for.
class FakeStore : public SettingsReader {
 public:
  std::map<std::pair<std::string, std::string>, int> numbers;
  std::map<std::pair<std::string, std::string>, std::string> texts;
  // Holds names without their sections, and as a set it counts repeated reads of a name once.
  std::set<std::string> asked;

  int ReadInt(const std::string& section, const std::string& name, int fallback) override {
    // Noted before the lookup, so a value counts as asked for even when the store does not hold
    // it.
    asked.insert(name);
    // Section and name must both match; a value asked for in the wrong section falls back to the
    // default, which a test can then notice.
    auto it = numbers.find({section, name});
    return it == numbers.end() ? fallback : it->second;
  }
  std::string ReadString(const std::string& section, const std::string& name,
                         const std::string& fallback) override {
    asked.insert(name);
    auto it = texts.find({section, name});
    return it == texts.end() ? fallback : it->second;
  }
};

struct ExpectedEntry {
  const char* section;
  const char* name;
  int S::*number;
  std::string S::*text;
  // What loading gives when nothing is stored, which can differ from a new record's value:
  // TextMergeSize is 10 here and 512 in kFieldDefaults.
  int numberDefault;
  const char* textDefault;
  // True for values that LoadSettings reads only when its last argument is true; otherwise the
  // record keeps what it had.
  bool textOption;
};

// The stored layout in the table's order, the producer fields apart.
const ExpectedEntry kLayout[] = {
    {"General", "BookFormat", &S::BookFormat, nullptr, 0, nullptr, false},
    {"Fixtext", "FixText", &S::FixText, nullptr, 1, nullptr, true},
    {"Fixtext", "Htm2Txt", &S::Htm2Txt, nullptr, 1, nullptr, true},
    {"Fixtext", "FixRules", nullptr, &S::FixRulesText, 0, "", true},
    {"General", "CodePageIn", nullptr, &S::CodePageIn, 0, "default", true},
    {"General", "CodePageOut", nullptr, &S::CodePageOut, 0, "default", true},
    {"SavePath", "SavePath", nullptr, &S::SavePath, 0, kHomeSavePath, false},
    {"SavePath", "SaveFlag", &S::SaveFlag, nullptr, 0, nullptr, false},
    {"JarInfo", "JarSplit", &S::JarSplit, nullptr, 0, nullptr, false},
    {"JarInfo", "JarSplitLength", &S::JarSplitLength, nullptr, 512, nullptr, false},
    {"JarInfo", "PhoneType", &S::PhoneType, nullptr, 0, nullptr, false},
    {"JarInfo", "bFilename", &S::bFilename, nullptr, 1, nullptr, false},
    {"JarInfo", "bBookTitle", &S::bBookTitle, nullptr, 1, nullptr, false},
    {"ChmInfo", "TextHight", &S::TextHight, nullptr, 10, nullptr, false},
    {"ChmInfo", "TextColor", &S::TextColor, nullptr, 0, nullptr, false},
    {"ChmInfo", "BackColor", &S::BackColor, nullptr, 0xEDFFFF, nullptr, false},
    {"ChmInfo", "DeleteHhp", &S::DeleteHhp, nullptr, 1, nullptr, false},
    {"TxtInfo", "TextFormat", &S::TextFormat, nullptr, 0, nullptr, false},
    {"TxtInfo", "TextLineBreak", &S::TextLineBreak, nullptr, 0, nullptr, false},
    {"General", "OutputFormat", &S::OutputFormat, nullptr, 0, nullptr, false},
    {"General", "EpubWriting", &S::EpubWriting, nullptr, 0, nullptr, false},
    {"General", "PictureBooks", &S::PictureBooks, nullptr, 0, nullptr, false},
    {"TxtInfo", "TextCover", &S::TextCover, nullptr, 0, nullptr, false},
    {"General", "WriteJad", &S::WriteJad, nullptr, 1, nullptr, false},
    {"General", "Jobs", &S::Jobs, nullptr, 0, nullptr, false},
    {"General", "ExistingBooks", &S::ExistingBooks, nullptr, 0, nullptr, false},
    {"TxtInfo", "TextNameWay", &S::TextNameWay, nullptr, 0, nullptr, false},
    {"TxtInfo", "TextCompress", &S::TextCompress, nullptr, 0, nullptr, false},
    {"TxtInfo", "TextMerge", &S::TextMerge, nullptr, 0, nullptr, false},
    {"TxtInfo", "TextMergeChapter", &S::TextMergeChapter, nullptr, 1, nullptr, false},
    {"TxtInfo", "TextMergeSize", &S::TextMergeSize, nullptr, 10, nullptr, false},
};

TEST(SettingsLayoutTest, TheTableStoresTheseValuesInThisOrder) {
  std::vector<const Setting*> layout;
  for (const Setting& setting : AllSettings())
    if (setting.Stored() && setting.Store != StoreRule::UsersOwn) layout.push_back(&setting);
  // ASSERT, because the loop uses the same index for both lists.
  ASSERT_EQ(layout.size(), std::size(kLayout));
  for (size_t i = 0; i < layout.size(); ++i) {
    const ExpectedEntry& e = kLayout[i];
    const Setting& stored = *layout[i];
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(stored.Section, e.section);
    EXPECT_STREQ(stored.ValueName, e.name);
    EXPECT_EQ(stored.Number, e.number);
    EXPECT_EQ(stored.Text, e.text);
    EXPECT_EQ(stored.Store, e.textOption ? StoreRule::TextOption : StoreRule::Always);
    if (e.number)
      EXPECT_EQ(stored.Absent.Number, e.numberDefault);
    else if (e.textDefault == kHomeSavePath)
      EXPECT_EQ(stored.Absent.Text, nullptr);
    else
      EXPECT_STREQ(stored.Absent.Text, e.textDefault);
    EXPECT_EQ(stored.Type == SettingType::Path, e.textDefault == kHomeSavePath);
  }
}

TEST(SettingsLayoutTest, TheProducerFieldsAreStoredAsTheUsersOwn) {
  // These fields have two defaults: a new record holds empty text, while loading from a store
  // without the value gives the placeholder.
  const struct {
    std::string ConversionSettings::*field;
    const char* name;
    const char* placeholder;
  } producers[] = {{&S::Producers, "Producers", "Maker"},
                   {&S::ProducersEmail, "ProducersEmail", kPlaceholderProducersEmail}};
  for (const auto& p : producers) {
    const Setting* stored = SettingOf(p.field);
    ASSERT_NE(stored, nullptr) << p.name;
    EXPECT_EQ(stored->Store, StoreRule::UsersOwn) << p.name;
    EXPECT_STREQ(stored->Section, "General") << p.name;
    EXPECT_STREQ(stored->ValueName, p.name);
    EXPECT_STREQ(stored->Absent.Text, p.placeholder) << p.name;
    EXPECT_STREQ(stored->Default.Text, "") << p.name;
  }
}

TEST(SettingsLayoutTest, EmptyStoreGivesTheLoadDefaults) {
  ConversionSettings s;
  // The value before loading, to show that the 10 below comes from LoadSettings and not from the
  // record's construction.
  EXPECT_EQ(s.TextMergeSize, 512);
  EmptySettingsStore store;
  LoadSettings(s, store, true);
  EXPECT_EQ(s.TextMergeSize, 10);
  EXPECT_EQ(s.TextMergeChapter, 1);
  EXPECT_EQ(s.TextCompress, 0);
  EXPECT_TRUE(PacksIntoZip(s));
  EXPECT_EQ(s.SavePath, DefaultSavePath());
  // Spells out the path apart from DefaultSavePath, so the two must agree; HOME has to be set
  // where the tests run.
  EXPECT_EQ(s.SavePath, std::string(std::getenv("HOME")) + "/Darnix");
  EXPECT_EQ(s.Producers, "Maker");
  EXPECT_EQ(s.ProducersEmail, kPlaceholderProducersEmail);
}

TEST(SettingsLayoutTest, EmptyStoreResetsEveryStoredFieldToItsDefault) {
  for (bool withTextOptions : {true, false}) {
    ConversionSettings s;
    // Values that are no setting's default, so a field that loading passes over is told from one
    // that was reset.
    for (const ExpectedEntry& e : kLayout) {
      if (e.number)
        s.*e.number = -77;
      else
        s.*e.text = "user value";
    }
    EmptySettingsStore store;
    LoadSettings(s, store, withTextOptions);
    for (const ExpectedEntry& e : kLayout) {
      SCOPED_TRACE(testing::Message() << e.name << " text options " << withTextOptions);
      // With text options off, the code pages and the Fixtext values must keep -77 or "user
      // value"; the rest are reset in both passes.
      const bool untouched = e.textOption && !withTextOptions;
      if (e.number)
        EXPECT_EQ(s.*e.number, untouched ? -77 : e.numberDefault);
      else
        EXPECT_EQ(s.*e.text, untouched ? "user value" : Expected(e.textDefault));
    }
  }
}

TEST(SettingsLayoutTest, EveryStoredValueReachesItsField) {
  FakeStore store;
  int n = 0;
  // Each value is stored under its own section and name and differs from the others, so two
  // settings that read each other's value would be caught, as would one read from a wrong section.
  for (const ExpectedEntry& e : kLayout) {
    if (e.number)
      store.numbers[{e.section, e.name}] = 500 + n;
    else
      store.texts[{e.section, e.name}] = std::string("stored ") + e.name;
    ++n;
  }
  ConversionSettings s;
  LoadSettings(s, store, true);
  n = 0;
  for (const ExpectedEntry& e : kLayout) {
    SCOPED_TRACE(e.name);
    if (e.number)
      EXPECT_EQ(s.*e.number, 500 + n);
    else
      EXPECT_EQ(s.*e.text, std::string("stored ") + e.name);
    ++n;
  }
}

TEST(SettingsLayoutTest, TextOptionsAreReadOnlyWhenAskedFor) {
  // Can stay empty, since the names are noted whether or not a value is found.
  FakeStore store;
  ConversionSettings s;
  LoadSettings(s, store, false);
  for (const ExpectedEntry& e : kLayout) {
    EXPECT_EQ(store.asked.count(e.name), e.textOption ? 0u : 1u) << e.name;
  }
}

TEST(SettingsLayoutTest, ProducerFieldsAreReadOnlyWhileTheyHoldNoOwnValue) {
  const std::string placeholder = kPlaceholderProducersEmail;
  std::string upperPlaceholder = placeholder;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& ch : upperPlaceholder) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  const struct {
    // Put into both fields, so each row tests two outcomes. A field takes the stored value when it
    // is empty or equals its own placeholder in any case: "mAKER" gives way in Producers but stays
    // in ProducersEmail, and the address placeholder does the reverse.
    std::string recordValue;
    const char* stored;  // null: nothing stored
    std::string producers;
    std::string email;
  } cases[] = {
      {"", "Stored", "Stored", "Stored"},
      {"", nullptr, "Maker", placeholder},
      {"Maker", "Stored", "Stored", "Maker"},  // "Maker" is no placeholder for the address
      {"mAKER", "Stored", "Stored", "mAKER"},
      {placeholder, "Stored", placeholder, "Stored"},
      {upperPlaceholder, "Stored", upperPlaceholder, "Stored"},
      {"Own Name", "Stored", "Own Name", "Own Name"},
  };
  for (const auto& c : cases) {
    FakeStore store;
    // With null, neither value is put into the store, so an empty field ends up with its
    // placeholder.
    if (c.stored) {
      store.texts[{"General", "Producers"}] = c.stored;
      store.texts[{"General", "ProducersEmail"}] = c.stored;
    }
    ConversionSettings s;
    s.Producers = c.recordValue;
    s.ProducersEmail = c.recordValue;
    LoadSettings(s, store, true);
    EXPECT_EQ(s.Producers, c.producers) << "record held \"" << c.recordValue << "\"";
    EXPECT_EQ(s.ProducersEmail, c.email) << "record held \"" << c.recordValue << "\"";
  }
}

}  // namespace
}  // namespace velisto

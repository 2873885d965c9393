#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "settings/SettingsTable.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

// The value a record holds in the setting's field, as text.
std::string Held(const ConversionSettings& record, const Setting& s) {
  return s.Type == SettingType::Number ? std::to_string(record.*s.Number) : record.*s.Text;
}

std::string Shown(const Setting& s, SettingValueOf value) {
  return s.Type == SettingType::Number ? std::to_string(value.Number) : TextOf(value);
}

// A value of the setting's type that no default or Absent value has: the
// n-th row gets 7000 + n or "/stored/n".
SettingValueOf Distinct(const Setting& s, int n, std::string& text) {
  text = "/stored/" + std::to_string(n);
  return s.Type == SettingType::Number ? SettingValueOf{7000 + n, ""}
                                       : SettingValueOf{0, text.c_str()};
}

TEST(SettingsTableTest, EveryRowIsWholeAndNoTwoShareANameAFieldOrAStoredValue) {
  std::set<std::string> names, stored;
  // Member pointers have no order: compared one by one.
  std::vector<int ConversionSettings::*> numbers;
  std::vector<std::string ConversionSettings::*> texts;
  for (const Setting& s : AllSettings()) {
    SCOPED_TRACE(s.Name);
    EXPECT_TRUE(names.insert(s.Name).second) << "a second row of this name";
    EXPECT_EQ(s.Number != nullptr, s.Type == SettingType::Number);
    EXPECT_EQ(s.Text != nullptr, s.Type != SettingType::Number);
    const bool first = s.Number ? std::count(numbers.begin(), numbers.end(), s.Number) == 0
                                : std::count(texts.begin(), texts.end(), s.Text) == 0;
    EXPECT_TRUE(first) << "a field of two rows";
    if (s.Number) numbers.push_back(s.Number);
    if (s.Text) texts.push_back(s.Text);
    EXPECT_EQ(FindSetting(s.Name), &s);
    EXPECT_EQ(s.Number ? SettingOf(s.Number) : SettingOf(s.Text), &s);
    EXPECT_NE(std::string(s.Help), "");
    if (s.Type == SettingType::Number) {
      EXPECT_TRUE(s.InRange(s.Default.Number)) << "the default lies outside the range";
    } else if (!s.Texts.empty()) {
      EXPECT_NE(std::find(s.Texts.begin(), s.Texts.end(), TextOf(s.Default)), s.Texts.end())
          << "the default is none of the documented texts";
    }
    EXPECT_EQ(s.Type == SettingType::Path, s.Default.Text == nullptr);
    if (!s.Stored()) continue;
    EXPECT_NE(std::string(s.Section), "");
    EXPECT_NE(std::string(s.ValueName), "");
    EXPECT_TRUE(stored.insert(std::string(s.Section) + "\\" + s.ValueName).second)
        << "two rows stored as one value";
    EXPECT_TRUE(s.Store != StoreRule::UsersOwn || s.Type == SettingType::Text)
        << "only a text can hold a placeholder";
  }
  EXPECT_EQ(SettingOf(static_cast<int ConversionSettings::*>(nullptr)), nullptr);
}

TEST(SettingsTableTest, ANewRecordHoldsEveryDefault) {
  const ConversionSettings record;
  for (const Setting& s : AllSettings()) EXPECT_EQ(Held(record, s), Shown(s, s.Default)) << s.Name;
}

class SettingsFileRoundTripTest : public ::testing::Test {
 protected:
  SettingsFileRoundTripTest() : store(dir / "settings.reg") { store.BaseKey = kVelistoBaseKey; }
  test::TempDir dir;
  RegistryStore store;
};

// A file without the value gives every stored setting its Absent value.
TEST_F(SettingsFileRoundTripTest, AFileWithoutAValueGivesTheAbsentValue) {
  ConversionSettings loaded;
  LoadSettings(loaded, store, true);
  for (const Setting& s : AllSettings()) {
    if (!s.Stored()) continue;
    EXPECT_EQ(Held(loaded, s), Shown(s, s.Absent)) << s.Name;
  }
}

// default -> stored -> loaded: a record of defaults saved and loaded over a
// record of other values gives the defaults back, every stored row.
TEST_F(SettingsFileRoundTripTest, EveryStoredDefaultComesBackAsItWas) {
  SaveSettings(ConversionSettings(), store);
  ConversionSettings loaded;
  std::string text;
  int n = 0;
  for (const Setting& s : AllSettings()) {
    // A record's own producer name is never replaced by loading; the empty
    // default is no name of its own.
    if (s.Stored() && s.Store != StoreRule::UsersOwn) SetValue(loaded, s, Distinct(s, n, text));
    ++n;
  }
  LoadSettings(loaded, store, true);
  const ConversionSettings defaults;
  for (const Setting& s : AllSettings()) {
    if (!s.Stored()) continue;
    EXPECT_EQ(Held(loaded, s), Held(defaults, s)) << s.Name;
  }
}

// Every stored row with a value of its own saves and loads into its own
// field alone.
TEST_F(SettingsFileRoundTripTest, EveryStoredValueComesBackIntoItsOwnField) {
  int n = 0;
  for (const Setting& s : AllSettings()) {
    SCOPED_TRACE(s.Name);
    const int row = n++;
    if (!s.Stored()) continue;
    std::filesystem::remove(store.FilePath());
    ConversionSettings saved;
    std::string text;
    SetValue(saved, s, Distinct(s, row, text));
    SaveSettings(saved, store);
    ConversionSettings loaded;
    LoadSettings(loaded, store, true);
    for (const Setting& other : AllSettings()) {
      if (!other.Stored()) continue;
      const ConversionSettings& expected = &other == &s ? saved : ConversionSettings();
      EXPECT_EQ(Held(loaded, other), Held(expected, other)) << other.Name;
    }
  }
}

}  // namespace
}  // namespace velisto

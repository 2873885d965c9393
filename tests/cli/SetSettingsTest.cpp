// --set NAME=VALUE, row by row of the settings table.
#include <gtest/gtest.h>

#include <string>

#include "cli/ConvertOptions.h"
#include "settings/SettingsTable.h"

namespace velisto {
namespace {

std::string Held(const ConversionSettings& record, const Setting& s) {
  return s.Type == SettingType::Number ? std::to_string(record.*s.Number) : record.*s.Text;
}

CommandLineSettings Assign(const std::string& assignment) {
  ConvertOptions options;
  options.Assignments = {assignment};
  return ApplyCommandLineSettings(options, ConversionSettings());
}

// A documented value other than the default: the other end of the range,
// the next number when unbounded, another documented text, or a text of
// its own.
std::string OtherValue(const Setting& s) {
  if (s.Type == SettingType::Number) {
    if (!s.Bounded()) return std::to_string(s.Default.Number + 1);
    return std::to_string(s.Default.Number == s.Max ? s.Min : s.Max);
  }
  for (const std::string_view text : s.Texts)
    if (text != TextOf(s.Default)) return std::string(text);
  return "set by hand";
}

TEST(SetSettingsTest, EachSettableNameSetsItsFieldAndNoOther) {
  const ConversionSettings base;
  for (const Setting& s : AllSettings()) {
    if (s.Use == SettingUse::RuleList) continue;
    SCOPED_TRACE(s.Name);
    const std::string value = OtherValue(s);
    const CommandLineSettings set = Assign(std::string(s.Name) + "=" + value);
    ASSERT_EQ(set.Error, "");
    EXPECT_TRUE(set.Warnings.empty()) << "a documented value";
    EXPECT_EQ(Held(set.Settings, s), value);
    for (const Setting& other : AllSettings()) {
      if (&other == &s) continue;
      EXPECT_EQ(Held(set.Settings, other), Held(base, other)) << other.Name;
    }
  }
}

TEST(SetSettingsTest, ANumberOutsideItsRangeIsWarnedOfAndUsed) {
  for (const Setting& s : AllSettings()) {
    if (s.Type != SettingType::Number || !s.Bounded() || s.Use == SettingUse::RuleList) continue;
    SCOPED_TRACE(s.Name);
    for (const int value : {s.Min - 1, s.Max + 1}) {
      const std::string spelled = std::to_string(value);
      const CommandLineSettings set = Assign(std::string(s.Name) + "=" + spelled);
      ASSERT_EQ(set.Error, "");
      ASSERT_EQ(set.Warnings.size(), 1u);
      EXPECT_EQ(set.Warnings[0], std::string(s.Name) + "=" + spelled + " is outside " +
                                     std::to_string(s.Min) + "-" + std::to_string(s.Max) +
                                     "; it is used as a stored value would be");
      EXPECT_EQ(set.Settings.*s.Number, value);
    }
  }
}

TEST(SetSettingsTest, TheRuleListIsNoSettingOfItsOwn) {
  for (const Setting& s : AllSettings()) {
    if (s.Use != SettingUse::RuleList) continue;
    const CommandLineSettings set = Assign(std::string(s.Name) + "=115");
    EXPECT_EQ(set.Error.rfind("unknown setting '" + std::string(s.Name) + "'", 0), 0u) << set.Error;
  }
}

}  // namespace
}  // namespace velisto

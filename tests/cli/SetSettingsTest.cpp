// --set NAME=VALUE, row by row of the settings table.
#include <gtest/gtest.h>

#include <sstream>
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
    if (!s.Settable()) continue;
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
    if (s.Type != SettingType::Number || !s.Bounded() || !s.Settable()) continue;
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

// The rule list comes from --fix, and the fields only book projects carry
// are no settings of a conversion: --set refuses them, naming those it takes.
TEST(SetSettingsTest, WhatAConversionDoesNotReadByNameIsNoSetting) {
  std::string names = "AnsiCodePage";
  for (const Setting& s : AllSettings())
    if (s.Settable()) names += std::string(", ") + s.Name;
  int refused = 0;
  for (const Setting& s : AllSettings()) {
    if (s.Settable()) continue;
    ++refused;
    const CommandLineSettings set = Assign(std::string(s.Name) + "=1");
    EXPECT_EQ(set.Error,
              "unknown setting '" + std::string(s.Name) + "'; the settings are " + names);
  }
  EXPECT_GT(refused, 0);
}

// --list-settings: AnsiCodePage, then a line for each setting --set takes, in
// the table's order, with its value, range and help line.
TEST(SetSettingsTest, TheListHoldsTheSettingsAConversionReadsInTheTablesOrder) {
  ConversionSettings record;
  record.TextMergeSize = 77;
  record.BookTitle = "Title \"one\"";
  const std::string listed = ListSettings(record, 950);
  std::istringstream lines(listed);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("AnsiCodePage      number 950        936,950    code page of", 0), 0u)
      << line;
  for (const Setting& s : AllSettings()) {
    if (!s.Settable()) continue;
    SCOPED_TRACE(s.Name);
    ASSERT_TRUE(std::getline(lines, line));
    const bool number = s.Type == SettingType::Number;
    std::string value = number ? std::to_string(record.*s.Number) : record.*s.Text;
    if (!number) {
      std::string quoted = "\"";
      for (const char c : value) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
      value = quoted + "\"";
    }
    const std::string range =
        number && s.Bounded() ? std::to_string(s.Min) + "-" + std::to_string(s.Max) : "any";
    const auto column = [](std::string text, size_t width) {
      return text.size() < width ? text + std::string(width - text.size(), ' ') + " " : text + " ";
    };
    EXPECT_EQ(line, column(s.Name, 17) + column(number ? "number" : "text", 6) + column(value, 10) +
                        column(range, 10) + s.Help);
  }
  EXPECT_FALSE(std::getline(lines, line)) << "a line more: " << line;
  EXPECT_NE(listed.find("TextMergeSize     number 77 "), std::string::npos);
  EXPECT_NE(listed.find("BookTitle         text   \"Title \\\"one\\\"\" "), std::string::npos);
}

}  // namespace
}  // namespace velisto

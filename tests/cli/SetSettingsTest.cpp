// --set NAME=VALUE, row by row of the settings table.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "cli/ConvertOptions.h"
#include "settings/SettingsTable.h"

namespace velisto {
namespace {

// The row's Type decides which of its two member pointers is followed. Numbers come back as
// decimal text, so the result can be compared with what was typed after the equals sign.
std::string Held(const ConversionSettings& record, const Setting& s) {
  return s.Type == SettingType::Number ? std::to_string(record.*s.Number) : record.*s.Text;
}

// Starts from default settings each time, so nothing carries over from one assignment to the next.
// A refusal comes back in Error, which is empty when the assignment was taken.
CommandLineSettings Assign(const std::string& assignment) {
  ConvertOptions options;
  options.Assignments = {assignment};
  return ApplyCommandLineSettings(options, ConversionSettings());
}

// A documented value other than the default: the other end of the range,
// the next number when unbounded, another documented text, or a text of
// its own.
std::string OtherValue(const Setting& s) {
  // With a range of 0 to 3, a default of 0 gives 3 and a default of 3 gives 0, so the result
  // differs from the default whenever the range holds more than one value.
  if (s.Type == SettingType::Number) {
    if (!s.Bounded()) return std::to_string(s.Default.Number + 1);
    return std::to_string(s.Default.Number == s.Max ? s.Min : s.Max);
  }
  for (const std::string_view text : s.Texts)
    if (text != TextOf(s.Default)) return std::string(text);
  // Reached when the row lists no text besides its default.
  return "set by hand";
}

TEST(SetSettingsTest, EachSettableNameSetsItsFieldAndNoOther) {
  // Left untouched, as the measure for the fields an assignment must not change.
  const ConversionSettings base;
  for (const Setting& s : AllSettings()) {
    if (!s.Settable()) continue;
    SCOPED_TRACE(s.Name);
    const std::string value = OtherValue(s);
    const CommandLineSettings set = Assign(std::string(s.Name) + "=" + value);
    ASSERT_EQ(set.Error, "");
    EXPECT_TRUE(set.Warnings.empty()) << "a documented value";
    EXPECT_EQ(Held(set.Settings, s), value);
    // Goes through the rows --set refuses as well, so a row whose pointer leads to another row's
    // field is caught wherever that field belongs. Rows are told apart by address, which needs
    // AllSettings() to give the same objects on each call.
    for (const Setting& other : AllSettings()) {
      if (&other == &s) continue;
      EXPECT_EQ(Held(set.Settings, other), Held(base, other)) << other.Name;
    }
  }
}

TEST(SetSettingsTest, ANumberOutsideItsRangeIsWarnedOfAndUsed) {
  for (const Setting& s : AllSettings()) {
    // Only a bounded number has an outside; texts and unbounded numbers are passed over.
    if (s.Type != SettingType::Number || !s.Bounded() || !s.Settable()) continue;
    SCOPED_TRACE(s.Name);
    // The nearest value beyond each end: for a range of 0 to 3 these are -1 and 4.
    for (const int value : {s.Min - 1, s.Max + 1}) {
      const std::string spelled = std::to_string(value);
      const CommandLineSettings set = Assign(std::string(s.Name) + "=" + spelled);
      ASSERT_EQ(set.Error, "");
      ASSERT_EQ(set.Warnings.size(), 1u);
      EXPECT_EQ(set.Warnings[0], std::string(s.Name) + "=" + spelled + " is outside " +
                                     std::to_string(s.Min) + "-" + std::to_string(s.Max) +
                                     "; it is used as a stored value would be");
      // The number is kept as given, not moved to the nearer end of the range.
      EXPECT_EQ(set.Settings.*s.Number, value);
    }
  }
}

// The rule list comes from --fix, and the fields only book projects carry
// are no settings of a conversion: --set refuses them, naming those it takes.
TEST(SetSettingsTest, WhatAConversionDoesNotReadByNameIsNoSetting) {
  // Counted so that the test fails, instead of passing without a check, if the table had no such
  // row.
  int refused = 0;
  for (const Setting& s : AllSettings()) {
    if (s.Settable()) continue;
    ++refused;
    const CommandLineSettings set = Assign(std::string(s.Name) + "=1");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with these words.
    EXPECT_EQ(set.Error.rfind("unknown setting '" + std::string(s.Name) + "'", 0), 0u) << set.Error;
    EXPECT_NE(set.Error.find("(--list-settings lists them)"), std::string::npos) << set.Error;
    // A name suggested instead is one --set takes.
    const std::size_t suggested = set.Error.find("did you mean '");
    if (suggested == std::string::npos) continue;
    // 14 is the length of the searched phrase with its opening quote; the name runs from there to
    // the next quote.
    const std::size_t from = suggested + 14;
    const std::string name = set.Error.substr(from, set.Error.find('\'', from) - from);
    const Setting* other = FindSetting(name);
    // AnsiCodePage is accepted by name without being looked up, because its value is held beside
    // the settings record and not in it.
    EXPECT_TRUE(name == "AnsiCodePage" || (other && other->Settable())) << set.Error;
  }
  EXPECT_GT(refused, 0);
}

// Every value name of every setting stands for its number, in any letter
// case; numbers still work; a name that is none gets the nearest.
TEST(SetSettingsTest, ValueNamesStandForTheirNumbers) {
  // Guards against a table that has lost its names, with which the loops below would check
  // nothing.
  int named = 0;
  for (const Setting& s : AllSettings()) {
    if (!s.Settable()) continue;
    for (const NamedValue& value : s.Names) {
      SCOPED_TRACE(std::string(s.Name) + "=" + std::string(value.Name));
      ++named;
      std::string shouted(value.Name);
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (const std::string& spelled : {std::string(value.Name), shouted}) {
        const CommandLineSettings set = Assign(std::string(s.Name) + "=" + spelled);
        ASSERT_EQ(set.Error, "");
        EXPECT_TRUE(set.Warnings.empty()) << "a name is a documented value";
        EXPECT_EQ(set.Settings.*s.Number, value.Number);
      }
    }
  }
  EXPECT_GE(named, 20);
  // Near misses such as fodler get a suggestion, while everything is too far from the known names
  // and gets none. Letter case is ignored in value names, as EPUB shows, but not in setting names:
  // textformat is refused. TextMergeSize has no value names, so its message lists none.
  const struct {
    const char* assignment;
    std::string error;  // "" when taken
  } cases[] = {
      {"TextFormat=utf-8", ""},
      {"TextFormat=2", ""},
      {"TextMerge=all", ""},
      {"TextCompress=folder", ""},
      {"OutputFormat=EPUB", ""},
      {"AnsiCodePage=big5", ""},
      {"TextFormat=utf-9",
       "TextFormat takes ansi, unicode, utf-8 or a whole number, got 'utf-9'; did you mean "
       "'utf-8'?"},
      {"TextCompress=fodler",
       "TextCompress takes zip, folder or a whole number, got 'fodler'; did you mean 'folder'?"},
      {"TextMerge=everything",
       "TextMerge takes none, chapters, size, all or a whole number, got "
       "'everything'"},
      {"AnsiCodePage=big-5",
       "AnsiCodePage takes gbk, big5 or a whole number, got 'big-5'; did you mean 'big5'?"},
      {"textformat=1",
       "unknown setting 'textformat'; did you mean 'TextFormat'? (--list-settings lists them)"},
      {"TextMergeSize=large", "TextMergeSize needs a whole number, got 'large'"},
  };
  for (const auto& c : cases) {
    const CommandLineSettings set = Assign(c.assignment);
    EXPECT_EQ(set.Error, c.error) << c.assignment;
  }
  // 950 is the number of the Big5 code page.
  EXPECT_EQ(Assign("AnsiCodePage=big5").AnsiCodePage, 950);
}

// --list-settings: AnsiCodePage, then a line for each setting --set takes, in
// the table's order, with its value, range and help line.
TEST(SetSettingsTest, TheListHoldsTheSettingsAConversionReadsInTheTablesOrder) {
  ConversionSettings record;
  // Values unlike the defaults show that the list prints the record it is given; the quotes in the
  // title try the escaping.
  record.TextMergeSize = 77;
  record.BookTitle = "Title \"one\"";
  const std::string listed = ListSettings(record, 950);
  std::istringstream lines(listed);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("AnsiCodePage      number big5       gbk|big5   code page of", 0), 0u)
      << line;
  // Table and output are read in step, so a missing, extra or misplaced line fails at the row
  // where it happens.
  for (const Setting& s : AllSettings()) {
    if (!s.Settable()) continue;
    SCOPED_TRACE(s.Name);
    ASSERT_TRUE(std::getline(lines, line));
    const bool number = s.Type == SettingType::Number;
    std::string value = number ? std::to_string(record.*s.Number) : record.*s.Text;
    // A number that has a name is shown by it, as ansi is for TextFormat; 77 has none and stays a
    // number.
    if (number && !NameOfNumber(s, record.*s.Number).empty())
      value = NameOfNumber(s, record.*s.Number);
    if (!number) {
      // Texts stand in quotes with inner quotes escaped, so an empty one still shows as a pair of
      // quotes.
      std::string quoted = "\"";
      for (const char c : value) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
      value = quoted + "\"";
    }
    // Value names take the place of the range where there are some; otherwise it is the two ends,
    // or any for texts and unbounded numbers.
    std::string range =
        number && s.Bounded() ? std::to_string(s.Min) + "-" + std::to_string(s.Max) : "any";
    if (!ShownValueNames(s).empty()) {
      range.clear();
      for (const std::string_view name : ShownValueNames(s))
        range += (range.empty() ? "" : "|") + std::string(name);
    }
    // Pads to the width and adds one space, so 77 in a column of 10 takes 11 characters. Longer
    // text is not cut and still gets its space.
    const auto column = [](std::string text, size_t width) {
      return text.size() < width ? text + std::string(width - text.size(), ' ') + " " : text + " ";
    };
    EXPECT_EQ(line, column(s.Name, 17) + column(number ? "number" : "text", 6) + column(value, 10) +
                        column(range, 10) + s.Help);
  }
  EXPECT_FALSE(std::getline(lines, line)) << "a line more: " << line;
  EXPECT_NE(listed.find("TextMergeSize     number 77 "), std::string::npos);
  EXPECT_NE(listed.find("TextFormat        number ansi       ansi|unicode|utf-8 TXT encoding"),
            std::string::npos)
      << "a value by its name, the names without their other spellings";
  EXPECT_NE(
      listed.find("CodePageIn        text   \"default\"  default|gbk|big5|utf-8|taiwan|hongkong "),
      std::string::npos);

  // All: the settings no conversion reads follow, once each.
  const std::string all = ListSettings(record, 950, true);
  EXPECT_EQ(all.rfind(listed, 0), 0u);
  for (const Setting& s : AllSettings()) {
    // The newline ties the match to the start of a line, and the space after the name keeps
    // TextMerge from matching TextMergeSize.
    const std::size_t at = all.find("\n" + std::string(s.Name) + " ");
    EXPECT_NE(at, std::string::npos) << s.Name;
    EXPECT_EQ(all.find("\n" + std::string(s.Name) + " ", at + 1), std::string::npos) << s.Name;
    // The line starts one past the newline found. The first row added by the full list starts
    // exactly at listed.size(), so only rows of the short list lie below it.
    EXPECT_EQ(at + 1 < listed.size(), s.Settable()) << s.Name;
  }
  EXPECT_NE(listed.find("BookTitle         text   \"Title \\\"one\\\"\" "), std::string::npos);
}

}  // namespace
}  // namespace velisto

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ConversionSettings.h"

namespace velisto {

// What a setting's field holds: a number, a text, or a path, both in UTF-8
// (as the file system has it).
enum class SettingType { Number, Text, Path };

// Who takes a setting by its name.
enum class SettingUse {
  Conversion,   // a conversion reads it: --set takes it, --list-settings lists it
  RuleList,     // a conversion reads it, but --fix and the clean-up page give it
  CarriedOnly,  // kept in the settings file as stored; a conversion never reads it
};

// When the settings file holds a setting.
enum class StoreRule {
  None,        // never stored
  Always,      // read by every load, written by every save
  TextOption,  // written by every save, read only by a load that asks for the text options
  // The producer fields: read while the record holds nothing of the user's
  // own (empty, or the placeholder Absent.Text), written while the file
  // holds nothing of the user's own, so that a name once stored is kept.
  UsersOwn,
};

// A value of a setting's type: Number for numbers, Text for the others.
// A null Text stands for the save folder in the user's home folder,
// DefaultSavePath(), which is known only when the program runs.
struct SettingValueOf {
  int Number = 0;
  const char* Text = "";
};

// A name a number setting's value may be given by instead of its number.
// A setting's first name for a number is the one it is shown with; later
// ones are other spellings of it.
struct NamedValue {
  int Number = 0;
  std::string_view Name;
};

// One setting: its field, its default, its documented values, the line
// --list-settings prints for it, and where the settings file keeps it.
struct Setting {
  const char* Name = "";  // the field's name, as --set takes it
  SettingType Type = SettingType::Number;
  int ConversionSettings::*Number = nullptr;        // for SettingType::Number
  std::string ConversionSettings::*Text = nullptr;  // for Text and Path
  SettingValueOf Default;                           // the value a new record starts with
  // The documented values of a number, Min to Max; other values are still
  // taken, read as the writer reads them. Unbounded when Min > Max.
  int Min = 1;
  int Max = 0;
  // The documented values of a text; empty: any. A text of words may join
  // them, and the further words of Joins (which are no value alone).
  std::span<const std::string_view> Texts;
  std::span<const std::string_view> Joins;
  // The names a number's documented values may be given by.
  std::span<const NamedValue> Names;
  const char* Help = "";  // one line in English
  SettingUse Use = SettingUse::Conversion;
  StoreRule Store = StoreRule::None;
  const char* Section = "";    // below the program's Config key
  const char* ValueName = "";  // in the settings file
  SettingValueOf Absent;       // what a load takes when the file holds no value

  bool Bounded() const { return Min <= Max; }
  bool InRange(int value) const { return !Bounded() || (value >= Min && value <= Max); }
  bool Settable() const { return Use == SettingUse::Conversion; }
  bool Stored() const { return Store != StoreRule::None; }

  // The row's parts, one at a time, for the table's rows to read as a line.
  constexpr Setting Range(int min, int max) const {
    Setting s = *this;
    s.Min = min;
    s.Max = max;
    return s;
  }
  constexpr Setting OneOf(std::span<const std::string_view> texts) const {
    Setting s = *this;
    s.Texts = texts;
    return s;
  }
  constexpr Setting AlsoJoining(std::span<const std::string_view> words) const {
    Setting s = *this;
    s.Joins = words;
    return s;
  }
  constexpr Setting Named(std::span<const NamedValue> names) const {
    Setting s = *this;
    s.Names = names;
    return s;
  }
  constexpr Setting Means(const char* help) const {
    Setting s = *this;
    s.Help = help;
    return s;
  }
  constexpr Setting UsedAs(SettingUse use) const {
    Setting s = *this;
    s.Use = use;
    return s;
  }
  // Stored below section under valueName (the field's name when null), and
  // read as the default when the file has none.
  constexpr Setting In(const char* section, const char* valueName = nullptr,
                       StoreRule rule = StoreRule::Always) const {
    Setting s = *this;
    s.Store = rule;
    s.Section = section;
    s.ValueName = valueName ? valueName : Name;
    s.Absent = Default;
    return s;
  }
  constexpr Setting WhenAbsent(SettingValueOf value) const {
    Setting s = *this;
    s.Absent = value;
    return s;
  }
};

// What the settings file holds for the producer fields until the user
// names one (StoreRule::UsersOwn).
inline constexpr const char* kDefaultProducers = "Maker";
inline constexpr const char* kPlaceholderProducersEmail = "maker@example.com";

// Every setting, in the order --list-settings lists them.
std::span<const Setting> AllSettings();
// The setting of that name, or null.
const Setting* FindSetting(std::string_view name);
// The setting of a field, or null when the field is none.
const Setting* SettingOf(int ConversionSettings::*field);
const Setting* SettingOf(std::string ConversionSettings::*field);

// The number a value name stands for (letter case apart), or nullopt.
std::optional<int> NumberNamed(const Setting& setting, std::string_view name);
// The name a number is shown with, or "" when it has none.
std::string_view NameOfNumber(const Setting& setting, int number);
// The value names a setting is shown with, one per documented value, in
// order (a text setting's documented texts).
std::vector<std::string_view> ShownValueNames(const Setting& setting);

// The default of a number field (0 for a field of no row), for the places
// that start from it without a record.
int NumberDefault(int ConversionSettings::*field);

// A text value as a record holds it (DefaultSavePath() for a null Text).
std::string TextOf(SettingValueOf value);
// Sets the setting's field of record to value.
void SetValue(ConversionSettings& record, const Setting& setting, SettingValueOf value);

}  // namespace velisto

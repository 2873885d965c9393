// Half-width and full-width punctuation, quote and bracket styles, letters
// and digits: each rule replaces characters through a fixed table.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fix/FixRules.h"
#include "fix/ReplaceTable.h"
#include "fix/TextFixer.h"

namespace velisto {
namespace {

enum class Direction {
  ByParam1,  // Forward when Param1 is 0, Backward otherwise
  Forward,   // first list to second list
  Backward,  // second list to first list
};

constexpr unsigned char kListSeparator = '/';
constexpr unsigned char kOnePair = 0xFF;

// A list given in parts, joined with the list separator; most lists have one.
using ListParts = std::array<std::string_view, 2>;

// The first list holds the half-width forms where the rule has any.
struct CharacterTable {
  int Code;
  ListParts First;
  ListParts Second;
  unsigned char Separator;
  Direction Use;
};

constexpr std::string_view kUpperCase = "A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/Q/R/S/T/U/V/W/X/Y/Z";
constexpr std::string_view kLowerCase = "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z";
constexpr std::string_view kFullWidthUpperCase =
    "Ａ/Ｂ/Ｃ/Ｄ/Ｅ/Ｆ/Ｇ/Ｈ/Ｉ/Ｊ/Ｋ/Ｌ/Ｍ/Ｎ/Ｏ/Ｐ/Ｑ/Ｒ/Ｓ/Ｔ/Ｕ/Ｖ/Ｗ/Ｘ/Ｙ/Ｚ";
constexpr std::string_view kFullWidthLowerCase =
    "ａ/ｂ/ｃ/ｄ/ｅ/ｆ/ｇ/ｈ/ｉ/ｊ/ｋ/ｌ/ｍ/ｎ/ｏ/ｐ/ｑ/ｒ/ｓ/ｔ/ｕ/ｖ/ｗ/ｘ/ｙ/ｚ";
constexpr std::string_view kDigits = "0/1/2/3/4/5/6/7/8/9";
constexpr std::string_view kFullWidthDigits = "０/１/２/３/４/５/６/７/８/９";

// 137 and 138 reach their table only when Param1 is nonzero; with Param1 0
// they alternate opening and closing quotes instead.
constexpr CharacterTable kCharacterTables[] = {
    {131, {","}, {"，"}, kOnePair, Direction::ByParam1},
    {132, {";"}, {"；"}, kOnePair, Direction::ByParam1},
    {133, {":"}, {"："}, kOnePair, Direction::ByParam1},
    {134, {"?"}, {"？"}, kOnePair, Direction::ByParam1},
    {135, {"!"}, {"！"}, kOnePair, Direction::ByParam1},
    {136, {",/;/:/?/!"}, {"，/；/：/？/！"}, kListSeparator, Direction::ByParam1},
    {137, {"\"/\""}, {"“/”"}, kListSeparator, Direction::Backward},
    {138, {"'/'"}, {"‘/’"}, kListSeparator, Direction::Backward},
    {139,
     {"./(/)/[/]/{/}/</>"},
     {"。/（/）/〔/〕/｛/｝/〈/〉"},
     kListSeparator,
     Direction::ByParam1},
    {141, {"."}, {"。"}, kOnePair, Direction::ByParam1},
    {142, {"(/)"}, {"（/）"}, kListSeparator, Direction::ByParam1},
    {143, {"[/]"}, {"〔/〕"}, kListSeparator, Direction::ByParam1},
    {144, {"{/}"}, {"｛/｝"}, kListSeparator, Direction::ByParam1},
    {145, {"</>"}, {"〈/〉"}, kListSeparator, Direction::ByParam1},
    {150, {"“/”/‘/’/「/」/『/』"}, {"”/“/’/‘/」/「/』/『"}, kListSeparator, Direction::Forward},
    {151, {"“/”"}, {"”/“"}, kListSeparator, Direction::Forward},
    {152, {"‘/’"}, {"’/‘"}, kListSeparator, Direction::Forward},
    {153, {"「/」"}, {"」/「"}, kListSeparator, Direction::Forward},
    {154, {"『/』"}, {"』/『"}, kListSeparator, Direction::Forward},
    {161, {"「/」"}, {"“/”"}, kListSeparator, Direction::Forward},
    {162, {"『/』"}, {"“/”"}, kListSeparator, Direction::Forward},
    {163, {"「/」"}, {"‘/’"}, kListSeparator, Direction::Forward},
    {164, {"『/』"}, {"‘/’"}, kListSeparator, Direction::Forward},
    {165, {"「/」"}, {"“/”"}, kListSeparator, Direction::Backward},
    {166, {"『/』"}, {"“/”"}, kListSeparator, Direction::Backward},
    {167, {"「/」"}, {"‘/’"}, kListSeparator, Direction::Backward},
    {168, {"『/』"}, {"‘/’"}, kListSeparator, Direction::Backward},
    {169, {"</>/〈/〉"}, {"《/》/《/》"}, kListSeparator, Direction::Forward},
    {174,
     {kUpperCase, kLowerCase},
     {kFullWidthUpperCase, kFullWidthLowerCase},
     kListSeparator,
     Direction::Backward},
    {175,
     {kUpperCase, kLowerCase},
     {kFullWidthUpperCase, kFullWidthLowerCase},
     kListSeparator,
     Direction::Forward},
    {176, {kUpperCase}, {kLowerCase}, kListSeparator, Direction::Forward},
    {177, {kUpperCase}, {kLowerCase}, kListSeparator, Direction::Backward},
    {178, {kDigits}, {kFullWidthDigits}, kListSeparator, Direction::Backward},
    {179, {kDigits}, {kFullWidthDigits}, kListSeparator, Direction::Forward},
};

const CharacterTable* FindTable(int code) {
  const auto it = std::find_if(std::begin(kCharacterTables), std::end(kCharacterTables),
                               [code](const CharacterTable& t) { return t.Code == code; });
  return it != std::end(kCharacterTables) ? it : nullptr;
}

std::string JoinedList(const ListParts& parts, unsigned char separator) {
  std::string list(parts[0]);
  if (!parts[1].empty()) {
    list += static_cast<char>(separator);
    list += parts[1];
  }
  return list;
}

// Sorting a table's keys costs more than most texts take to scan, so the
// tables are built once, both ways, and shared by every fixer.
struct BuiltTables {
  std::vector<ReplaceTable> Forward;   // as kCharacterTables
  std::vector<ReplaceTable> Backward;  // as kCharacterTables
};

const BuiltTables& Built() {
  static const BuiltTables built = [] {
    BuiltTables tables;
    for (const CharacterTable& entry : kCharacterTables) {
      const std::string first = JoinedList(entry.First, entry.Separator);
      const std::string second = JoinedList(entry.Second, entry.Separator);
      tables.Forward.emplace_back().BuildTable(first, second, entry.Separator, true);
      tables.Backward.emplace_back().BuildTable(second, first, entry.Separator, true);
    }
    return tables;
  }();
  return built;
}

}  // namespace

bool CharacterTableRule(TextFixer& fixer, const FixRule& rule) {
  const CharacterTable* entry = FindTable(rule.Type);
  if (!entry) return false;
  const bool backward =
      entry->Use == Direction::Backward || (entry->Use == Direction::ByParam1 && rule.Param1 != 0);
  const BuiltTables& built = Built();
  const auto index = static_cast<size_t>(entry - std::begin(kCharacterTables));
  return (backward ? built.Backward : built.Forward)[index].ApplyTable(fixer);
}

}  // namespace velisto

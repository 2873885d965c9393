// A text that is a decimal number, rewritten in the upper-case numerals of amounts.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"

namespace velisto {
namespace {

constexpr std::array<std::string_view, 10> kDigitWords = {"零", "壹", "贰", "叁", "肆",
                                                          "伍", "陆", "柒", "捌", "玖"};
constexpr std::string_view kPointWord = "点";

struct Unit {
  std::string_view Word;
  // Once the 万 or 亿 of a group has been written, the higher positions of that group
  // drop it: 1010000 is 壹佰零壹万, not 壹佰万零壹万.
  std::string_view InNamedGroup;
};

// Position p above the units digit uses entry p - 1.
constexpr std::array<Unit, 12> kUnits = {{
    {"拾", "拾"},
    {"佰", "佰"},
    {"仟", "仟"},
    {"万", "万"},
    {"拾万", "拾"},
    {"佰万", "佰"},
    {"仟万", "仟"},
    {"亿", "亿"},
    {"拾亿", "拾"},
    {"佰亿", "佰"},
    {"仟亿", "仟"},
    {"万亿", "万"},
}};
constexpr size_t kWanPosition = 4;
constexpr size_t kYiPosition = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits the text into its integer digits and its fraction in words; false when the
// text holds anything but digits, points, spaces and commas.
bool ReadNumber(std::string_view text, std::string& integer, std::string& fraction) {
  bool afterPoint = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      if (afterPoint)
        fraction += kDigitWords[c - '0'];
      else
        integer += c;
    } else if (c == '.') {
      // A later point starts the fraction over, so 1.2.3 reads as 1.3.
      fraction = kPointWord;
      afterPoint = true;
    } else if (c != ' ' && c != ',') {
      return false;
    }
  }
  return true;
}

// Digits (ASCII, at most 13, the first nonzero) interleaved with unit words. A "0"
// stands for each run of zeros that must be read out; a run reaching down to 万 or 亿
// is covered by that unit and is silent.
std::string DigitsWithUnits(std::string_view digits) {
  if (digits.empty()) return "";
  std::string result(1, digits.back());
  bool zeroAllowed = true;
  bool wanUsed = false;
  bool yiUsed = false;
  for (size_t p = 1; p < digits.size(); ++p) {
    const char digit = digits[digits.size() - 1 - p];
    if (digit != '0') {
      const Unit& unit = kUnits[p - 1];
      const bool groupNamed = p > kYiPosition ? yiUsed : p > kWanPosition && wanUsed;
      result.insert(0, groupNamed ? unit.InNamedGroup : unit.Word);
      result.insert(0, 1, digit);
      if (p >= kYiPosition)
        yiUsed = true;
      else if (p >= kWanPosition)
        wanUsed = true;
      zeroAllowed = true;
    } else if (p == kWanPosition || p == kYiPosition) {
      zeroAllowed = false;
    } else if (zeroAllowed) {
      result.insert(0, 1, '0');
      zeroAllowed = false;
    }
  }
  while (!result.empty() && result.back() == '0') result.pop_back();
  return result;
}

}  // namespace

bool UpperCaseNumeralsRule(TextFixer& fixer, const FixRule&) {
  std::string integer;
  std::string fraction;
  if (!ReadNumber(fixer.Input().View(), integer, fraction)) return false;
  std::string words;
  const size_t firstNonzero = integer.find_first_not_of('0');
  if (!integer.empty() && firstNonzero == std::string::npos) {
    words = kDigitWords[0];
  } else {
    std::string_view digits(integer);
    digits.remove_prefix(std::min(firstNonzero, digits.size()));
    // No unit names a digit above 万亿, and dropping digits would misstate the amount,
    // so a longer integer is not converted: nothing is written and the text stays as it was.
    if (digits.size() > kUnits.size() + 1) return false;
    for (const char c : DigitsWithUnits(digits)) {
      if (IsDigit(c))
        words += kDigitWords[c - '0'];
      else
        words += c;
    }
  }
  words += fraction;
  fixer.Output().Assign(words);
  return true;
}

}  // namespace velisto

/*
 * Converts rules between structs and their text form, singly and as lists. Parsing splits the text
 * into items with the escapes removed, reads the code from the first and assigns the others to
 * fields through two name tables; formatting walks the same tables, so a field added there is both
 * read and written. Separator is handled apart from them. The list parser honours the same escapes
 * when it looks for line ends, which lets a value hold a line break.
 */
#include "fix/FixRuleText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "text/WholeNumber.h"

namespace velisto {
namespace {

// Splits at unescaped commas and removes the escapes; false for a "\\" at the end.
bool SplitItems(std::string_view ruleText, std::vector<std::string>& items) {
  // Starting with one empty item means items[0] exists even for an empty text, and ParseFixRule
  // reads it unchecked. 181,Text1=a\,b gives "181" and "Text1=a,b".
  items.assign(1, "");
  for (size_t i = 0; i < ruleText.size(); ++i) {
    const char c = ruleText[i];
    if (c == '\\') {
      if (++i == ruleText.size()) return false;
      items.back() += ruleText[i];
    } else if (c == ',') {
      items.emplace_back();
    } else {
      items.back() += c;
    }
  }
  return true;
}

bool ParseSeparator(const std::string& text, char& separator) {
  if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
    int value;
    const auto [end, error] =
        std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    // from_chars accepts a minus sign and stops at the first character it cannot use, hence the
    // tests on the sign and on end: 0x7C gives "|", while 0x7G and 0x100 are refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 255)
      return false;
    separator = static_cast<char>(value);
    return true;
  }
  if (text.size() != 1) return false;
  separator = text[0];
  return true;
}

// The fields a rule's text names, in the order a rule is written.
struct TextField {
  const char* Name;
  std::string FixRule::*Member;
};
constexpr TextField kTextFields[] = {
    {"Text1", &FixRule::Text1}, {"Text2", &FixRule::Text2}, {"Text3", &FixRule::Text3}};
struct NumberField {
  const char* Name;
  int FixRule::*Member;
};
constexpr NumberField kNumberFields[] = {
    {"Param1", &FixRule::Param1}, {"Param2", &FixRule::Param2}, {"Param3", &FixRule::Param3}};

// A value as written: "," and "\\" escaped, and line breaks too, so that a
// rule stays on its line of a list.
std::string Escaped(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == ',' || c == '\\' || c == '\r' || c == '\n') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<FixRule> ParseFixRule(std::string_view ruleText, std::string& error) {
  const auto quoted = [&] { return "rule '" + std::string(ruleText) + "'"; };
  std::vector<std::string> items;
  if (!SplitItems(ruleText, items)) {
    error = quoted() + " ends in a lone \\";
    return std::nullopt;
  }
  FixRule rule;
  if (!ParseWholeNumber(items[0], rule.Type)) {
    error = quoted() + " does not start with a rule code";
    return std::nullopt;
  }
  for (size_t i = 1; i < items.size(); ++i) {
    // The first "=" divides name from value, so Text1=a=b sets Text1 to "a=b". An item without
    // one, such as the empty item between two commas, makes the whole rule malformed.
    const size_t equals = items[i].find('=');
    const std::string name = items[i].substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : items[i].substr(equals + 1);
    bool ok = false;
    if (equals != std::string::npos) {
      for (const NumberField& field : kNumberFields)
        if (name == field.Name) ok = ParseWholeNumber(value, rule.*field.Member);
      for (const TextField& field : kTextFields) {
        if (name == field.Name) {
          rule.*field.Member = value;
          ok = true;
        }
      }
      if (name == "Separator") ok = ParseSeparator(value, rule.Separator);
    }
    if (!ok) {
      error = quoted() + ": bad item '" + items[i] + "'";
      return std::nullopt;
    }
  }
  return rule;
}

std::string FormatFixRule(const FixRule& rule) {
  std::string text = std::to_string(rule.Type);
  // Zero numbers, a zero separator and empty texts are left out; on reading back, those fields
  // stay as a new FixRule has them.
  for (const NumberField& field : kNumberFields)
    if (rule.*field.Member != 0)
      text += "," + std::string(field.Name) + "=" + std::to_string(rule.*field.Member);
  if (rule.Separator != 0) {
    const auto byte = static_cast<unsigned char>(rule.Separator);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    // Commas, spaces, control characters and bytes from 0x7F up are written as hex, so a comma
    // becomes 0x2C. A backslash is written as a character and needs Escaped, or it would swallow
    // the character after it.
    text += ",Separator=" + (byte >= 0x21 && byte < 0x7F && rule.Separator != ','
                                 ? Escaped(std::string(1, rule.Separator))
                                 : std::string(hex));
  }
  for (const TextField& field : kTextFields)
    if (!(rule.*field.Member).empty())
      text += "," + std::string(field.Name) + "=" + Escaped(rule.*field.Member);
  return text;
}

std::vector<FixRule> ParseFixRuleList(std::string_view lines, std::string* error) {
  std::vector<FixRule> rules;
  size_t start = 0;
  while (start < lines.size()) {
    // A line ends at an LF that no "\\" escapes (with a CR before it, if any).
    size_t end = start;
    bool endsInCr = false;
    while (end < lines.size() && lines[end] != '\n') {
      // Looks at the backslash, not at the character it escapes, so an escaped CR just before the
      // LF stays part of the value.
      endsInCr = lines[end] == '\r';
      // Stepping over the escaped character keeps an escaped LF from ending the line. A backslash
      // at the very end of the text carries end one past it, which the min below corrects;
      // ParseFixRule then reports the lone backslash.
      end += lines[end] == '\\' ? 2 : 1;
    }
    end = std::min(end, lines.size());
    std::string_view line = lines.substr(start, end - start);
    if (endsInCr) line.remove_suffix(1);
    start = end + 1;
    if (line.empty()) continue;
    std::string why;
    // A message already in *error on entry is kept, so the caller has to pass an empty string to
    // learn of the first bad line.
    if (std::optional<FixRule> rule = ParseFixRule(line, why))
      rules.push_back(std::move(*rule));
    else if (error && error->empty())
      *error = why;
  }
  return rules;
}

std::string FormatFixRuleList(const std::vector<FixRule>& rules) {
  std::string lines;
  for (const FixRule& rule : rules) lines += FormatFixRule(rule) + "\n";
  return lines;
}

}  // namespace velisto

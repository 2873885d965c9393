#include "cli/FixOptions.h"

#include <charconv>
#include <cstdlib>

#include "text/WholeNumber.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

// Splits at unescaped commas and removes the escapes; false for a "\\" at the end.
bool SplitItems(const std::string& ruleText, std::vector<std::string>& items) {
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

bool ParseSeparator(const std::string& utf8, char& separator) {
  if (utf8.size() > 2 && utf8.compare(0, 2, "0x") == 0) {
    int value;
    const auto [end, error] =
        std::from_chars(utf8.data() + 2, utf8.data() + utf8.size(), value, 16);
    if (error != std::errc() || end != utf8.data() + utf8.size() || value < 0 || value > 255)
      return false;
    separator = static_cast<char>(value);
    return true;
  }
  const std::string ansi = AnsiFromUtf8(utf8);
  if (ansi.size() != 1) return false;
  separator = ansi[0];
  return true;
}

}  // namespace

std::optional<FixRule> ParseFixRule(const std::string& ruleText, std::string& error) {
  std::vector<std::string> items;
  if (!SplitItems(ruleText, items)) {
    error = "rule '" + ruleText + "' ends in a lone \\";
    return std::nullopt;
  }
  FixRule rule;
  if (!ParseWholeNumber(items[0], rule.Type)) {
    error = "rule '" + ruleText + "' does not start with a rule code";
    return std::nullopt;
  }
  for (size_t i = 1; i < items.size(); ++i) {
    const size_t equals = items[i].find('=');
    const std::string name = items[i].substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : items[i].substr(equals + 1);
    bool ok = equals != std::string::npos;
    if (!ok) {
    } else if (name == "Param1") {
      ok = ParseWholeNumber(value, rule.Param1);
    } else if (name == "Param2") {
      ok = ParseWholeNumber(value, rule.Param2);
    } else if (name == "Param3") {
      ok = ParseWholeNumber(value, rule.Param3);
    } else if (name == "Separator") {
      ok = ParseSeparator(value, rule.Separator);
    } else if (name == "Text1") {
      rule.Text1 = AnsiFromUtf8(value);
    } else if (name == "Text2") {
      rule.Text2 = AnsiFromUtf8(value);
    } else if (name == "Text3") {
      rule.Text3 = AnsiFromUtf8(value);
    } else {
      ok = false;
    }
    if (!ok) {
      error = "rule '" + ruleText + "': bad item '" + items[i] + "'";
      return std::nullopt;
    }
  }
  return rule;
}

const char* FixUsage() {
  return "Usage: velisto-fix [--utf8] [-r RULE]... [FILE]\n"
         "Cleans up a TXT book: applies fix rules in the order given and writes the\n"
         "result to standard output.\n"
         "\n"
         "  -r RULE   a rule: CODE[,NAME=VALUE]..., NAME one of Param1, Param2,\n"
         "            Param3, Separator, Text1, Text2, Text3; escape \",\" and \"\\\"\n"
         "            in values with \"\\\". Examples: -r 115 (remove blank lines),\n"
         "            -r 112 (indent), -r 119 (join broken paragraphs),\n"
         "            -r '181,Text1=a|b,Text2=x|y,Separator=|'\n"
         "  --utf8    FILE and the output are UTF-8 (default: GBK)\n"
         "  -h, --help, --version\n"
         "\n"
         "Reads standard input when no FILE is given. Exit status: 0 done, 1 the\n"
         "file cannot be read or the memory ran out, 2 usage error.\n";
}

FixOptions ParseFixOptions(int argc, char** argv) {
  FixOptions options;
  const auto usage = [&options](std::string message) {
    options.What = FixOptions::Action::UsageError;
    options.Error = std::move(message);
    return options;
  };
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!onlyFiles && arg == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && (arg == "-h" || arg == "--help")) {
      options.What = FixOptions::Action::Help;
      return options;
    } else if (!onlyFiles && arg == "--version") {
      options.What = FixOptions::Action::Version;
      return options;
    } else if (!onlyFiles && arg == "--utf8") {
      options.Utf8 = true;
    } else if (!onlyFiles && arg == "-r") {
      if (i + 1 >= argc) return usage("-r needs a rule");
      std::string error;
      std::optional<FixRule> rule = ParseFixRule(argv[++i], error);
      if (!rule) return usage(error);
      options.Rules.push_back(*rule);
    } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (options.File.empty()) {
      options.File = arg;
    } else {
      return usage("only one FILE can be given");
    }
  }
  return options;
}

}  // namespace velisto

#include "cli/FixOptions.h"

#include <optional>
#include <vector>

#include "fix/FixRuleText.h"

namespace velisto {

const char* FixUsage() {
  return "Usage: velisto-fix [--utf8] [-r RULE]... [FILE]\n"
         "Cleans up a TXT book: applies fix rules in the order given and writes the\n"
         "result to standard output.\n"
         "\n"
         "  -r RULE         a rule: CODE[,NAME=VALUE]..., NAME one of Param1, Param2,\n"
         "                  Param3, Separator, Text1, Text2, Text3; escape \",\" and\n"
         "                  \"\\\" in values with \"\\\". Examples: -r 115 (remove blank\n"
         "                  lines), -r 112 (indent), -r 119 (join broken paragraphs),\n"
         "                  -r '181,Text1=a|b,Text2=x|y,Separator=|'\n"
         "      --utf8      FILE and the output are UTF-8 (default: GBK); text that\n"
         "                  is not valid UTF-8 is an error\n"
         "      --list-rules  lists every rule: code, name and parameters\n"
         "  -h, --help      shows this help\n"
         "      --version   shows the version\n"
         "\n"
         "Reads standard input when no FILE is given. Text that starts with a UTF-8\n"
         "byte-order mark is read as UTF-8 and written with the mark. Exit status:\n"
         "0 done, 1 the input cannot be read (or is not UTF-8 with --utf8), the\n"
         "output cannot be written or the memory ran out, 2 usage error.\n";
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
    } else if (!onlyFiles && arg == "--list-rules") {
      options.What = FixOptions::Action::ListRules;
      return options;
    } else if (!onlyFiles && arg == "--utf8") {
      options.Utf8 = true;
    } else if (!onlyFiles && arg == "-r") {
      if (i + 1 >= argc) return usage("-r needs a rule");
      options.RuleTexts.push_back(argv[++i]);
    } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (options.File.empty()) {
      options.File = arg;
    } else {
      return usage("only one FILE can be given");
    }
  }
  std::string error;
  if (std::optional<std::vector<FixRule>> rules = ParseFixRules(options.RuleTexts, error))
    options.Rules = std::move(*rules);
  else
    return usage(error);
  return options;
}

std::optional<std::vector<FixRule>> ParseFixRules(const std::vector<std::string>& texts,
                                                  std::string& error) {
  std::vector<FixRule> rules;
  for (const std::string& text : texts) {
    std::optional<FixRule> rule = ParseFixRule(text, error);
    if (!rule) return std::nullopt;
    rules.push_back(*rule);
  }
  return rules;
}

}  // namespace velisto

#include "cli/FixOptions.h"

#include <optional>
#include <vector>

#include "platform/CodePageNames.h"

#include "fix/FixRuleText.h"

namespace velisto {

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
  std::vector<std::string> ruleArgs;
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
      ruleArgs.push_back(argv[++i]);
    } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (options.File.empty()) {
      options.File = arg;
    } else {
      return usage("only one FILE can be given");
    }
  }
  // The rules' texts are held as the text they work on is: as UTF-8 with
  // --utf8, every character kept.
  std::optional<HeldAsUtf8> held;
  if (options.Utf8) held.emplace();
  for (const std::string& arg : ruleArgs) {
    std::string error;
    std::optional<FixRule> rule = ParseFixRule(arg, true, error);
    if (!rule) return usage(error);
    options.Rules.push_back(*rule);
  }
  return options;
}

}  // namespace velisto

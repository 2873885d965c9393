/*
 * Turns the arguments of velisto-fix into a FixOptions in one pass from left to right. Rule texts
 * from -r and from presets go into one list, which is parsed after the last argument has been
 * read. A failure at any step comes back as Action::UsageError with its message, so a caller has
 * to look at What before it uses Rules or File. Help, version and the rule list end the pass at
 * once and leave the texts gathered so far unparsed.
 */
#include "cli/FixOptions.h"

#include <optional>
#include <vector>

#include "cli/NearestName.h"
#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"

namespace velisto {
namespace {

// A preset's rules, one text each.
std::vector<std::string> PresetRuleTexts(const FixPreset& preset) {
  std::vector<std::string> texts;
  const std::string_view rules = preset.Rules;
  // Cuts at line breaks and skips empty lines; the last rule needs no break after it. For
  // "a\n\nb", at goes through 0, 2, 3 and 5, and the texts are "a" and "b".
  for (std::size_t at = 0; at < rules.size();) {
    std::size_t end = rules.find('\n', at);
    if (end == std::string_view::npos) end = rules.size();
    if (end > at) texts.emplace_back(rules.substr(at, end - at));
    at = end + 1;
  }
  return texts;
}

}  // namespace

const char* FixUsage() {
  return "Usage: velisto-fix [--utf8] [-i] [-r RULE | --fix-preset NAME]... [FILE]\n"
         "Cleans up a TXT book: applies fix rules in the order given and writes the\n"
         "result to standard output (with -i, back into FILE).\n"
         "\n"
         "  -r RULE         a rule: CODE[,NAME=VALUE]..., NAME one of Param1, Param2,\n"
         "                  Param3, Separator, Text1, Text2, Text3; escape \",\" and\n"
         "                  \"\\\" in values with \"\\\". Examples: -r 115 (remove blank\n"
         "                  lines), -r 112 (indent), -r 119 (join broken paragraphs),\n"
         "                  -r '181,Text1=a|b,Text2=x|y,Separator=|'\n"
         "      --fix-preset NAME\n"
         "                  the rules of a preset of velisto-convert: tidy, compact\n"
         "                  or punctuation\n"
         "      --utf8      FILE and the output are UTF-8 (default: GBK); text that\n"
         "                  is not valid UTF-8 is an error\n"
         "  -i, --in-place  writes the result into FILE instead, through a new file\n"
         "                  beside it that takes its name when whole\n"
         "      --list-rules  lists every rule: code, name and parameters\n"
         "  -h, --help      shows this help\n"
         "  -V, --version   shows the version\n"
         "\n"
         "Reads standard input when no FILE is given. Text that starts with a UTF-8\n"
         "byte-order mark is read as UTF-8 and written with the mark. Exit status:\n"
         "0 done, 1 the input cannot be read (or is not UTF-8 with --utf8), the\n"
         "output cannot be written or the memory ran out, 2 usage error.\n";
}

// The first argument that settles the outcome wins: "--help --bogus" shows the help, "--bogus
// --help" is a usage error. A malformed rule before --help goes unnoticed, as rules are parsed
// after the loop.
FixOptions ParseFixOptions(int argc, char** argv) {
  FixOptions options;
  // Overwrites What and Error in the options built so far and returns a copy, so that a failing
  // branch can leave with one statement.
  const auto usage = [&options](std::string message) {
    options.What = FixOptions::Action::UsageError;
    options.Error = std::move(message);
    return options;
  };
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!onlyFiles && arg == "--") {
      // From here on the option branches are closed, so a FILE whose name starts with "-" can be
      // given.
      onlyFiles = true;
    } else if (!onlyFiles && (arg == "-h" || arg == "--help")) {
      options.What = FixOptions::Action::Help;
      return options;
    } else if (!onlyFiles && (arg == "-V" || arg == "--version")) {
      options.What = FixOptions::Action::Version;
      return options;
    } else if (!onlyFiles && arg == "--list-rules") {
      options.What = FixOptions::Action::ListRules;
      return options;
    } else if (!onlyFiles && arg == "--utf8") {
      options.Utf8 = true;
    } else if (!onlyFiles && (arg == "-i" || arg == "--in-place")) {
      options.InPlace = true;
    } else if (!onlyFiles && arg == "-r") {
      if (i + 1 >= argc) return usage("-r needs a rule");
      // The next argument is taken whatever it looks like: in "-r --utf8" the text "--utf8"
      // becomes the rule and does not switch the encoding.
      options.RuleTexts.push_back(argv[++i]);
    } else if (!onlyFiles && (arg == "--fix-preset" || arg.rfind("--fix-preset=", 0) == 0)) {
      if (arg == "--fix-preset" && i + 1 >= argc) return usage("--fix-preset needs a name");
      // Both spellings end up here: "--fix-preset tidy" steps i on to the name,
      // "--fix-preset=tidy" takes what follows the first "=".
      const std::string name = arg == "--fix-preset" ? argv[++i] : arg.substr(arg.find('=') + 1);
      const FixPreset* preset = FindFixPreset(name);
      if (!preset) {
        std::vector<std::string_view> names;
        for (const FixPreset& p : FixPresets()) names.push_back(p.Name);
        return usage("no fix preset '" + name + "'" + DidYouMean(name, names));
      }
      // The preset is unfolded at its place among the -r texts, so its rules run after those given
      // before it and ahead of those given later.
      for (const std::string& rule : PresetRuleTexts(*preset)) options.RuleTexts.push_back(rule);
    } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is one character long, so it passes this test and becomes FILE, where it stands
      // for standard input.
      return usage("unknown option '" + arg + "'");
    } else if (options.File.empty()) {
      options.File = arg;
    } else {
      return usage("only one FILE can be given");
    }
  }
  // Checked after the loop because -i may come before or after FILE.
  if (options.InPlace && (options.File.empty() || options.File == "-"))
    return usage("-i needs a FILE to write into");
  std::string error;
  if (std::optional<std::vector<FixRule>> rules = ParseFixRules(options.RuleTexts, error))
    options.Rules = std::move(*rules);
  else
    return usage(error);
  return options;
}

// All or nothing: the first text that ParseFixRule refuses ends the loop, and the rules read
// before it are dropped. No texts give an empty list, which is a success and differs from nullopt.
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

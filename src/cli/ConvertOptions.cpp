#include "cli/ConvertOptions.h"

#include <charconv>
#include <cstring>

#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"
#include "platform/CodePageNames.h"
#include "settings/SettingsFields.h"
#include "text/CodePages.h"
#include "text/WholeNumber.h"

namespace velisto {
namespace {

constexpr char kAnsiCodePageName[] = "AnsiCodePage";

ConvertOptions UsageError(ConvertOptions options, std::string message) {
  options.What = ConvertOptions::Action::UsageError;
  options.Error = std::move(message);
  return options;
}

// Text in lines of at most 78 columns, each indented.
std::string Wrapped(std::string_view text, size_t indent) {
  constexpr size_t kWidth = 78;
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

// What the usage says after the presets.
constexpr char kUsageRest[] =
         "  --set NAME=VALUE  sets a conversion setting by its field name, e.g.\n"
         "                    OutputFormat (0 TXT, 1 EPUB), PictureBooks (1: comic\n"
         "                    archives of picture books), TextCover (1: the cover\n"
         "                    beside TXT), TextFormat (0 ANSI,\n"
         "                    1 UNICODE, 2 UTF-8), TextLineBreak (0 CR LF, 1 LF),\n"
         "                    TextNameWay (0-3), TextCompress (0 ZIP, 1 folder),\n"
         "                    TextMerge (0-3), TextMergeChapter, TextMergeSize (KB),\n"
         "                    CodePageIn, CodePageOut, FixText, Htm2Txt;\n"
         "                    AnsiCodePage (default 936)\n"
         "  -j, --jobs N      converts N books at the same time (default: one per\n"
         "                    processor); the log keeps the list's order\n"
         "  -h, --help        shows this help\n"
         "      --version     shows the version\n"
         "\n"
         "Exit status: 0 every file gave a book, 1 some did not or the run was\n"
         "stopped, 2 usage error or a save folder that cannot be created.\n";

}  // namespace

const char* ConvertUsage() {
  static const std::string usage = [] {
    std::string text =
        "Usage: velisto-convert [-o DIR] [-j N] [--set NAME=VALUE]... [--fix RULE]...\n"
        "                       [--fix-preset NAME]... FILE...\n"
        "Converts UMD and JAR e-books into TXT files or EPUB books.\n"
        "\n"
        "  -o DIR            save folder (default: the current directory)\n"
        "  --fix RULE        cleans up every chapter with a fix rule, in the syntax of\n"
        "                    velisto-fix -r (CODE[,NAME=VALUE]...); repeatable\n"
        "  --fix-preset NAME cleans up with a named list of rules (below); repeatable.\n"
        "                    --fix and --fix-preset apply in the order given and\n"
        "                    replace the stored rule list for this run (FixText=1)\n";
    for (const FixPreset& preset : FixPresets()) {
      std::string rules = preset.Rules;
      while (!rules.empty() && rules.back() == '\n') rules.pop_back();
      for (char& c : rules) c = c == '\n' ? ' ' : c;
      text += "      " + std::string(preset.Name) + ": " + rules + "\n" + Wrapped(preset.Meaning, 10);
    }
    return text + kUsageRest;
  }();
  return usage.c_str();
}

std::string ApplySetting(ConversionSettings& settings, int& ansiCodePage,
                         const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0)
    return "--set expects NAME=VALUE, got '" + assignment + "'";
  const std::string name = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);

  if (name == kAnsiCodePageName) {
    int codePage;
    if (!ParseWholeNumber(value, codePage) || codePage <= 0 || !IsSupportedCodePage(codePage))
      return "AnsiCodePage needs a code page number this system can convert, got '" + value + "'";
    ansiCodePage = codePage;
    return "";
  }
  const SettingsField* field = FindSettingsField(name);
  if (!field) return "unknown setting '" + name + "'";
  if (field->Number) {
    int number;
    if (!ParseWholeNumber(value, number))
      return name + " needs a whole number, got '" + value + "'";
    settings.*field->Number = number;
  } else {
    settings.*field->Text = value;  // converted to ANSI once the code page is known
  }
  return "";
}

ConvertOptions ParseConvertOptions(int argc, char** argv, const ConversionSettings& defaults) {
  ConvertOptions options;
  options.Settings = defaults;
  std::vector<std::string> textAssignments;
  // --fix rules (UTF-8) and --fix-preset lists, in the order given; read once
  // the code page is known.
  std::vector<std::pair<bool, std::string>> fixes;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.Files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "-h" || arg == "--help") {
      options.What = ConvertOptions::Action::Help;
      return options;
    } else if (arg == "--version") {
      options.What = ConvertOptions::Action::Version;
      return options;
    } else if (arg == "-o" || arg == "--set" || arg == "-j" || arg == "--jobs" || arg == "--fix" ||
               arg == "--fix-preset") {
      if (i + 1 >= argc) return UsageError(std::move(options), arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--fix" || arg == "--fix-preset") {
        fixes.emplace_back(arg == "--fix-preset", value);
      } else if (arg == "-j" || arg == "--jobs") {
        if (!ParseWholeNumber(value, options.Jobs) || options.Jobs < 1)
          return UsageError(std::move(options),
                            arg + " needs a number of 1 or more, got '" + value + "'");
      } else if (arg == "-o") {
        if (value.empty()) return UsageError(std::move(options), "-o needs a folder");
        options.SaveFolder = value;
      } else {
        std::string error = ApplySetting(options.Settings, options.AnsiCodePage, value);
        if (!error.empty()) return UsageError(std::move(options), error);
        textAssignments.push_back(value);
      }
    } else if ((arg.rfind("-j", 0) == 0 && arg.size() > 2 && arg[2] != '-') ||
               arg.rfind("--jobs=", 0) == 0) {
      const std::string value = arg.substr(arg[1] == 'j' ? 2 : 7);
      if (!ParseWholeNumber(value, options.Jobs) || options.Jobs < 1)
        return UsageError(std::move(options),
                          "--jobs needs a number of 1 or more, got '" + value + "'");
    } else if (arg.rfind("--fix=", 0) == 0 || arg.rfind("--fix-preset=", 0) == 0) {
      const bool preset = arg[5] == '-';
      fixes.emplace_back(preset, arg.substr(preset ? 13 : 6));
    } else if (arg.rfind("--set=", 0) == 0) {
      const std::string value = arg.substr(6);
      std::string error = ApplySetting(options.Settings, options.AnsiCodePage, value);
      if (!error.empty()) return UsageError(std::move(options), error);
      textAssignments.push_back(value);
    } else {
      return UsageError(std::move(options), "unknown option '" + arg + "'");
    }
  }
  if (options.Files.empty()) return UsageError(std::move(options), "no e-book files given");

  // Texts arrive in UTF-8; the record keeps them in the ANSI code page.
  if (options.AnsiCodePage != 0) SetAnsiCodePage(options.AnsiCodePage);
  for (const std::string& assignment : textAssignments) {
    const size_t equals = assignment.find('=');
    const SettingsField* field = FindSettingsField(assignment.substr(0, equals));
    if (field && field->Text)
      options.Settings.*field->Text = AnsiFromUtf8(assignment.substr(equals + 1));
  }
  if (!fixes.empty()) {
    std::vector<FixRule> rules;
    for (const auto& [preset, value] : fixes) {
      std::string error;
      if (preset) {
        const FixPreset* named = FindFixPreset(value);
        if (!named) {
          std::string names;
          for (const FixPreset& p : FixPresets()) names += std::string(names.empty() ? "" : ", ") + p.Name;
          return UsageError(std::move(options),
                            "no fix preset '" + value + "' (there are " + names + ")");
        }
        const std::vector<FixRule> list = ParseFixRuleList(named->Rules);
        rules.insert(rules.end(), list.begin(), list.end());
      } else if (std::optional<FixRule> rule = ParseFixRule(value, true, error)) {
        rules.push_back(*rule);
      } else {
        return UsageError(std::move(options), "--fix: " + error);
      }
    }
    options.Settings.FixRulesText = FormatFixRuleList(rules);
    options.Settings.FixText = 1;
  }
  return options;
}

}  // namespace velisto

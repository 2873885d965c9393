#include "cli/ConvertOptions.h"

#include <getopt.h>

#include <cstring>

#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"
#include "formats/StandardFormats.h"
#include "platform/CodePageNames.h"
#include "settings/SettingsTable.h"
#include "text/WholeNumber.h"

namespace velisto {
namespace {

constexpr char kAnsiCodePageName[] = "AnsiCodePage";

ConvertOptions UsageError(ConvertOptions options, std::string message) {
  options.What = ConvertOptions::Action::UsageError;
  options.Error = std::move(message);
  return options;
}

CommandLineSettings SettingsError(std::string message) {
  CommandLineSettings result;
  result.Error = std::move(message);
  return result;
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

// The help's first lines, from the tables: what is converted into what.
std::string UsageHead() {
  const ReaderTable readers = StandardReaders();
  std::string extensions;
  for (std::size_t i = 0; i < readers.size(); ++i)
    extensions += (i == 0 ? "" : i + 1 == readers.size() ? " and " : ", ") + readers[i].Extension;
  return "Usage: velisto-convert [OPTION]... FILE|FOLDER...\n"
         "Converts " +
         ReaderNames(readers, " and ") + " e-books into " +
         FormatDescriptions(StandardOutputFormats()) +
         ".\n"
         "A FOLDER stands for every " +
         extensions +
         " file below it, in sorted order;\n"
         "their sub-folders are made again below the save folder.\n"
         "\n";
}

constexpr char kUsage[] =
    "  -o, --output DIR      save folder (default: the current directory)\n"
    "  -j, --jobs N          converts N books at the same time (default: the Jobs\n"
    "                        setting; 0 there: one per processor); the log keeps the\n"
    "                        list's order\n"
    "      --from FILE       also converts the files FILE lists, one path a line\n"
    "                        (a regular file, or - for standard input); a line\n"
    "                        holding a NUL byte fails as a book\n"
    "      --skip-existing   skips a book whose output under its first name exists\n"
    "      --no-partial      fails a damaged book instead of converting the\n"
    "                        chapters it still holds whole\n"
    "      --no-jad          writes no .jad beside a JAR (by default a JAD\n"
    "                        descriptor is written beside every JAR that has none)\n"
    "      --report FILE     writes a JSON Lines report, one object per book\n"
    "                        (- for standard output; the log then goes to standard\n"
    "                        error)\n"
    "  -q, --quiet           draws no progress bars\n"
    "      --set NAME=VALUE  sets a conversion setting (see --list-settings), e.g.\n"
    "                        TextFormat=2 (UTF-8), OutputFormat=1 (EPUB),\n"
    "                        TextCompress=1 (folders), TextMerge=3 (all in one),\n"
    "                        PictureBooks=1, AnsiCodePage=950 (Big5); repeatable\n"
    "      --list-settings   lists every setting with its value, range and meaning\n"
    "      --config FILE     reads the settings from FILE instead (a regular file\n"
    "                        of at most 1 MiB)\n"
    "      --no-config       starts from the first-start defaults instead\n"
    "      --fix RULE        cleans up every chapter with a fix rule, in the syntax\n"
    "                        of velisto-fix -r (CODE[,NAME=VALUE]...); repeatable\n"
    "      --fix-preset NAME\n"
    "                        cleans up with a named list of rules (below);\n"
    "                        repeatable. --fix and --fix-preset apply in the order\n"
    "                        given and replace the stored rule list (FixText=1)\n"
    "  -h, --help            shows this help\n"
    "      --version         shows the version\n"
    "\n"
    "Errors go to standard error, one line per failed or damaged book, per folder\n"
    "or entry below a FOLDER that cannot be read, and for a report that cannot be\n"
    "written. A damaged book (its file ends before its chapters do) is converted\n"
    "with the chapters it holds whole and logged as incomplete, naming what it\n"
    "lacks. A stopped book leaves nothing behind. Exit status: 0 every file gave\n"
    "a whole book (or was skipped), 1 some did not, a book was damaged, one of\n"
    "those errors came or the run was stopped, 2 usage error (an unreadable\n"
    "--config or --from file among them) or a save folder that cannot be created.\n";

constexpr char kAnsiCodePageMeaning[] =
    "code page of ANSI output and of old books' byte texts: 936 GBK, 950 Big5";

// The long options; those without a short form have values from 256 on.
enum LongOnly {
  kSet = 256,
  kFix,
  kFixPreset,
  kConfig,
  kNoConfig,
  kListSettings,
  kFrom,
  kSkipExisting,
  kNoJad,
  kReport,
  kVersion,
  kNoPartial,
};

const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"set", required_argument, nullptr, kSet},
    {"fix", required_argument, nullptr, kFix},
    {"fix-preset", required_argument, nullptr, kFixPreset},
    {"config", required_argument, nullptr, kConfig},
    {"no-config", no_argument, nullptr, kNoConfig},
    {"list-settings", no_argument, nullptr, kListSettings},
    {"from", required_argument, nullptr, kFrom},
    {"skip-existing", no_argument, nullptr, kSkipExisting},
    {"no-jad", no_argument, nullptr, kNoJad},
    {"no-partial", no_argument, nullptr, kNoPartial},
    {"report", required_argument, nullptr, kReport},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// ":" first: a missing value is told apart from an unknown option.
constexpr char kShortOptions[] = ":o:j:qh";

// A text value on one line, in double quotes.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n' || c == '\r')
      out += c == '\n' ? "\\n" : "\\r";
    else
      out += c;
  }
  return out + "\"";
}

bool IsAnsiCodePageChoice(int codePage) {
  return codePage == kCodePageGbk || codePage == kCodePageBig5;
}

}  // namespace

std::string ConvertUsage(const std::string& settingsFile) {
  std::string text = UsageHead() + kUsage;
  text += "\nThe rule lists of --fix-preset:\n";
  for (const FixPreset& preset : FixPresets()) {
    std::string rules = preset.Rules;
    while (!rules.empty() && rules.back() == '\n') rules.pop_back();
    for (char& c : rules) c = c == '\n' ? ' ' : c;
    // The name, then what it does from the 24th column on.
    std::string item = Wrapped(std::string(preset.Meaning) + " (rules " + rules + ")", 24);
    const std::string name = "  " + std::string(preset.Name);
    item.replace(0, name.size(), name);
    text += item;
  }
  text += "\n" + Wrapped("Settings are read from " + settingsFile +
                             " (the desktop program's settings) unless --config or"
                             " --no-config is given. When that file is not a regular"
                             " file or is larger than 1 MiB, it is not read: a warning"
                             " says so and the run starts from the first-start"
                             " defaults.",
                         0);
  return text;
}

ConvertOptions ParseConvertOptions(int argc, char** argv) {
  ConvertOptions options;
  opterr = 0;
  optind = 0;  // a full new scan, also when called again
  for (;;) {
    const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    const std::string spelled = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 'o':
        if (value.empty()) return UsageError(std::move(options), "-o needs a folder");
        options.SaveFolder = value;
        break;
      case 'j':
        if (!ParseWholeNumber(value, options.Jobs) || options.Jobs < 1)
          return UsageError(std::move(options),
                            "--jobs needs a number of 1 or more, got '" + value + "'");
        break;
      case 'q':
        options.Quiet = true;
        break;
      case 'h':
        options.What = ConvertOptions::Action::Help;
        return options;
      case kVersion:
        options.What = ConvertOptions::Action::Version;
        return options;
      case kListSettings:
        options.What = ConvertOptions::Action::ListSettings;
        break;
      case kSet:
        options.Assignments.push_back(value);
        break;
      case kFix:
        options.Fixes.emplace_back(false, value);
        break;
      case kFixPreset:
        options.Fixes.emplace_back(true, value);
        break;
      case kConfig:
        options.ConfigFile = value;
        break;
      case kNoConfig:
        options.NoConfig = true;
        break;
      case kFrom:
        options.FromFile = value;
        break;
      case kSkipExisting:
        options.SkipExisting = true;
        break;
      case kNoJad:
        options.NoJad = true;
        break;
      case kNoPartial:
        options.NoPartial = true;
        break;
      case kReport:
        options.ReportFile = value;
        break;
      case ':': {
        // The option as written, without a value glued to it by "=".
        const std::string name = spelled.substr(0, spelled.find('='));
        return UsageError(std::move(options), name + " needs a value");
      }
      default:
        if (optopt != 0 && optopt < 256 && spelled.rfind("--", 0) != 0)
          return UsageError(std::move(options),
                            "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        return UsageError(std::move(options), "unknown option '" + spelled + "'");
    }
  }
  for (int i = optind; i < argc; ++i) options.Inputs.push_back(argv[i]);
  if (!options.ConfigFile.empty() && options.NoConfig)
    return UsageError(std::move(options), "--config and --no-config exclude each other");
  if (options.What == ConvertOptions::Action::Convert && options.Inputs.empty() &&
      options.FromFile.empty())
    return UsageError(std::move(options), "no e-book files given");
  return options;
}

CommandLineSettings ApplyCommandLineSettings(const ConvertOptions& options,
                                             const ConversionSettings& base) {
  CommandLineSettings result;
  result.Settings = base;
  ConversionSettings& settings = result.Settings;
  std::vector<std::pair<const Setting*, std::string>> texts;
  for (const std::string& assignment : options.Assignments) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
      return SettingsError("--set expects NAME=VALUE, got '" + assignment + "'");
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    if (name == kAnsiCodePageName) {
      int codePage;
      if (!ParseWholeNumber(value, codePage) || !IsAnsiCodePageChoice(codePage))
        return SettingsError("AnsiCodePage takes 936 (GBK) or 950 (Big5), got '" + value + "'");
      result.AnsiCodePage = codePage;
      continue;
    }
    const Setting* field = FindSetting(name);
    if (!field || !field->Settable()) {
      std::string names = kAnsiCodePageName;
      for (const Setting& f : AllSettings())
        if (f.Settable()) names += std::string(", ") + f.Name;
      return SettingsError("unknown setting '" + name + "'; the settings are " + names);
    }
    if (field->Type != SettingType::Number) {
      texts.emplace_back(field, value);
      continue;
    }
    int number;
    if (!ParseWholeNumber(value, number))
      return SettingsError(name + " needs a whole number, got '" + value + "'");
    if (!field->InRange(number))
      result.Warnings.push_back(name + "=" + value + " is outside " + std::to_string(field->Min) +
                                "-" + std::to_string(field->Max) +
                                "; it is used as a stored value would be");
    settings.*field->Number = number;
  }

  // Texts arrive in UTF-8, as the record keeps them.
  if (result.AnsiCodePage != 0) SetAnsiCodePage(result.AnsiCodePage);
  for (const auto& [field, value] : texts) settings.*field->Text = value;
  if (!options.Fixes.empty()) {
    std::vector<FixRule> rules;
    for (const auto& [preset, value] : options.Fixes) {
      std::string error;
      if (preset) {
        const FixPreset* named = FindFixPreset(value);
        if (!named) {
          std::string names;
          for (const FixPreset& p : FixPresets())
            names += std::string(names.empty() ? "" : ", ") + p.Name;
          return SettingsError("no fix preset '" + value + "' (there are " + names + ")");
        }
        const std::vector<FixRule> list = ParseFixRuleList(named->Rules);
        rules.insert(rules.end(), list.begin(), list.end());
      } else if (std::optional<FixRule> rule = ParseFixRule(value, error)) {
        rules.push_back(*rule);
      } else {
        return SettingsError("--fix: " + error);
      }
    }
    settings.FixRulesText = FormatFixRuleList(rules);
    settings.FixText = 1;
  }
  return result;
}

std::string ListSettings(const ConversionSettings& settings, int ansiCodePage) {
  const auto padded = [](std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + " ";
  };
  const auto line = [&](const std::string& name, const char* type, const std::string& value,
                        const std::string& range, const char* meaning) {
    return padded(name, 17) + padded(type, 6) + padded(value, 10) + padded(range, 10) + meaning +
           "\n";
  };
  std::string out = line(kAnsiCodePageName, "number", std::to_string(ansiCodePage), "936,950",
                         kAnsiCodePageMeaning);
  for (const Setting& field : AllSettings()) {
    if (!field.Settable()) continue;
    if (field.Type == SettingType::Number) {
      const std::string range =
          field.Bounded() ? std::to_string(field.Min) + "-" + std::to_string(field.Max) : "any";
      out += line(field.Name, "number", std::to_string(settings.*field.Number), range, field.Help);
    } else {
      out += line(field.Name, "text", Quoted(settings.*field.Text), "any", field.Help);
    }
  }
  return out;
}

}  // namespace velisto

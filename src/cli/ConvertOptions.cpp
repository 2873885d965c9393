/*
 * Turns command-line arguments into a ConvertOptions record, applies the settings chosen there to
 * a copy of a base record, and builds the help text and the settings listing. ParseConvertOptions
 * gathers -t, -e and --set as assignment strings in one list, and --fix and --fix-preset as
 * entries in another, both in command-line order. ApplyCommandLineSettings later checks and
 * applies the two lists, so an unknown setting or a bad fix rule comes to light there and not
 * while parsing. Both hand a failure back as an Error text in their result. Parsing uses getopt's
 * process-wide state, and applying may set the process's ANSI code page, so neither depends on its
 * arguments alone.
 */
#include "cli/ConvertOptions.h"

#include <getopt.h>
#include <strings.h>

#include <cstring>

#include "cli/NearestName.h"
#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"
#include "formats/StandardFormats.h"
#include "platform/CodePageNames.h"
#include "settings/SettingsTable.h"
#include "text/WholeNumber.h"

namespace velisto {
namespace {

// ApplyCommandLineSettings compares this name before it looks in the settings table, because the
// value goes to CommandLineSettings::AnsiCodePage and not into the settings record.
constexpr char kAnsiCodePageName[] = "AnsiCodePage";
constexpr NamedValue kAnsiCodePages[] = {{kCodePageGbk, "gbk"}, {kCodePageBig5, "big5"}};

// The encodings -e names, each as the settings it sets.
struct EncodingChoice {
  // Matched without regard to letter case, so "-e GBK" finds the gbk row.
  std::string_view Name;
  // Blank-separated assignments in the syntax of --set, so no value here may itself hold a blank.
  // A "+=" keeps the words the setting already has, where "=" replaces them.
  std::string_view ChosenWith;
  bool Alias = false;  // taken, not listed
};
// Big5 output names its script too (Taiwan's forms, which Big5 holds); GBK
// output keeps the script chosen, but not a Big5 output chosen before: the
// word gbk makes ANSI output GBK whatever else CodePageOut says.
constexpr EncodingChoice kEncodings[] = {
    {"gbk", "TextFormat=ansi AnsiCodePage=gbk CodePageOut+=gbk"},
    {"big5", "TextFormat=ansi CodePageOut=big5"},
    {"utf-16le", "TextFormat=unicode"},
    {"utf-8", "TextFormat=utf-8"},
    {"unicode", "TextFormat=unicode", true},
    {"utf8", "TextFormat=utf-8", true},
};

// The names for the error message and its suggestion. "utf8" and "unicode" are accepted by -e but
// left out here, as each has a listed row with the same assignments.
std::vector<std::string_view> ListedEncodings() {
  std::vector<std::string_view> names;
  for (const EncodingChoice& row : kEncodings)
    if (!row.Alias) names.push_back(row.Name);
  return names;
}

// The sizes are compared first because strncasecmp is told only one length and a string_view need
// not end in a null character; without that, "utf" would match the start of "utf-8".
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Assignments separated by blanks, appended to list.
void AppendAssignments(std::string_view words, std::vector<std::string>& list) {
  // For "TextFormat=ansi CodePageOut=big5" the first blank is at 15, so characters 0 to 14 are one
  // assignment and the next search starts at 16. Two blanks in a row give end equal to at, and the
  // empty piece is skipped.
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find(' ', at);
    if (end == std::string_view::npos) end = words.size();
    if (end > at) list.emplace_back(words.substr(at, end - at));
    at = end + 1;
  }
}

// The row of choices named name (letter case apart), or null.
template <typename Row>
const Row* FindNamed(std::span<const Row> rows, std::string_view name) {
  // The result points into the caller's table and is good only as long as those rows are. The
  // first matching row wins.
  for (const Row& row : rows)
    if (SameLetters(row.Name, name)) return &row;
  return nullptr;
}

// Leaves out the rows with an empty ChosenWith, the same rows that -t refuses, so that an error
// message never offers a name that would fail again.
template <typename Row>
std::vector<std::string_view> NamesOf(std::span<const Row> rows) {
  std::vector<std::string_view> names;
  for (const Row& row : rows)
    if (!row.ChosenWith.empty()) names.push_back(row.Name);
  return names;
}

// The separator goes before a name once something is already joined: "gbk" and "big5" with ", "
// give "gbk, big5". No names give an empty string.
std::string Joined(const std::vector<std::string_view>& names, const char* separator) {
  std::string joined;
  for (const std::string_view name : names)
    joined += (joined.empty() ? "" : separator) + std::string(name);
  return joined;
}

// Whether every word of a text setting that takes words from a list is one
// of them or of the words they join; else why not. Words are letters,
// digits and "-", anything else between them, as the converter reads them.
bool KnownWords(const Setting& field, std::string_view value, std::string& error) {
  // A setting without a word list is free text, and whatever is given for it passes.
  if (field.Texts.empty()) return true;
  std::vector<std::string_view> known(field.Texts.begin(), field.Texts.end());
  known.insert(known.end(), field.Joins.begin(), field.Joins.end());
  const auto inWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  };
  // An empty value passes, which lets NAME= clear a setting. In "taiwan,idioms" the first word
  // ends at 6, the scan goes on at 7, the second word ends at 13, and at becomes 14, past the
  // size, which ends the loop.
  for (std::size_t at = 0; at < value.size();) {
    std::size_t end = at;
    while (end < value.size() && inWord(value[end])) ++end;
    const std::string_view word = value.substr(at, end - at);
    at = end + 1;
    // Two separators in a row give an empty word, which is no error. Unlike the names of -t and
    // -e, words must match in letter case too.
    if (word.empty() || std::find(known.begin(), known.end(), word) != known.end()) continue;
    error = std::string(field.Name) + ": unknown word '" + std::string(word) + "' (" +
            Joined(known, ", ") + ")" + DidYouMean(word, known);
    return false;
  }
  return true;
}

// The value of a number setting: one of its names, or a whole number.
// False with the reason when it is neither.
bool ParseNumberValue(const char* name, const Setting& setting, const std::string& value,
                      int& number, std::string& error) {
  // Names are tried before digits, so a setting whose value names look like numbers takes the
  // named value.
  if (const std::optional<int> named = NumberNamed(setting, value)) {
    number = *named;
    return true;
  }
  if (ParseWholeNumber(value, number)) return true;
  // Without names there is nothing to list or to suggest, so the message asks for a number alone.
  if (setting.Names.empty()) {
    error = std::string(name) + " needs a whole number, got '" + value + "'";
    return false;
  }
  // Two lists on purpose: the message shows the names ShownValueNames gives, while the suggestion
  // is sought among every name the parser accepts.
  std::vector<std::string_view> every;
  for (const NamedValue& v : setting.Names) every.push_back(v.Name);
  const std::vector<std::string_view> shown = ShownValueNames(setting);
  std::string names;
  for (std::size_t i = 0; i < shown.size(); ++i)
    names += (i == 0 ? "" : ", ") + std::string(shown[i]);
  error = std::string(name) + " takes " + names + " or a whole number, got '" + value + "'" +
          DidYouMean(value, every);
  return false;
}

// A stand-alone Setting that lets ParseNumberValue, NameOfNumber and ShownValueNames treat the
// code page like a table row. Only Name and Names are filled in; it points to no field of the
// settings record, so it must not be used to read or write one.
Setting AnsiCodePageSetting() {
  Setting s;
  s.Name = kAnsiCodePageName;
  s.Names = kAnsiCodePages;
  return s;
}

// Takes the options by value and returns them with what was parsed before the error still in them;
// only the action and the message change.
ConvertOptions UsageError(ConvertOptions options, std::string message) {
  options.What = ConvertOptions::Action::UsageError;
  options.Error = std::move(message);
  return options;
}

// Starts from an empty result, so settings and warnings gathered before the error are dropped.
// Callers have to look at Error before they use Settings.
CommandLineSettings SettingsError(std::string message) {
  CommandLineSettings result;
  result.Error = std::move(message);
  return result;
}

// Text in lines of at most 78 columns, each indented.
std::string Wrapped(std::string_view text, size_t indent) {
  // Lines break at blanks only. A line feed inside text would count as an ordinary character and
  // spoil the width, which is why ConvertUsage turns those in the rule lists into blanks first.
  constexpr size_t kWidth = 78;
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the blank before the word. With an indent of 24 and 50 characters held, a word of 3
    // still fits (24 + 50 + 1 + 3 = 78) and one of 4 starts a new line. A word too long for any
    // line is not cut: it gets a line of its own that runs over.
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  // The last line has no following word to push it out. Empty text gives no line at all.
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

// The help's first lines, from the tables: what is converted into what.
std::string UsageHead() {
  // Joins the extensions as a sentence does: commas between them and " and " before the last, so
  // three read "A, B and C" and two "A and B".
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

// The -o entry must stay first and on one line: ConvertUsage cuts this text after its first line
// feed and puts the -t entry there, which is built from the format table and so is not written
// here.
constexpr char kUsage[] =
    "  -o, --output DIR      save folder (default: the current directory)\n"
    "  -e, --encoding NAME   the TXT files' encoding: gbk, big5, utf-16le or utf-8\n"
    "  -j, --jobs N          converts N books at the same time (0: one per\n"
    "                        processor; default: the Jobs setting); the log keeps\n"
    "                        the list's order\n"
    "      --from FILE       also converts the files FILE lists, one path a line\n"
    "                        (a regular file, or - for standard input); a folder\n"
    "                        there stands for the books below it\n"
    "      --base DIR        each book's output goes into the sub-folder below the\n"
    "                        save folder that the book is in below DIR\n"
    "      --skip-existing   skips a book whose output under its first name exists\n"
    "      --no-partial      fails a damaged book instead of converting the\n"
    "                        chapters it still holds whole\n"
    "      --no-jad          writes no .jad beside a JAR (by default a JAD\n"
    "                        descriptor is written beside every JAR that has none)\n"
    "      --report FILE     writes a JSON Lines report, one object per book\n"
    "                        (- for standard output; the log then goes to standard\n"
    "                        error)\n"
    "  -q, --quiet           prints no log lines and no progress bars; the summary\n"
    "                        and the errors go to standard error\n"
    "      --set NAME=VALUE  sets a conversion setting (see --list-settings), by a\n"
    "                        number or a value's name, e.g. TextFormat=utf-8,\n"
    "                        OutputFormat=epub, TextCompress=folder, TextMerge=all,\n"
    "                        PictureBooks=yes, AnsiCodePage=big5; repeatable\n"
    "                        CodePageOut, the script written: default or gbk\n"
    "                        (simplified), traditional, taiwan, taiwan-idioms,\n"
    "                        hongkong, big5 (Taiwan's forms in Big5), idioms (with\n"
    "                        taiwan or big5) or keep (no mapping); CodePageIn,\n"
    "                        what old books' texts are: default, gbk, big5, utf-8,\n"
    "                        taiwan or hongkong\n"
    "      --set NAME+=WORD  adds a word to CodePageOut or CodePageIn\n"
    "      --list-settings[=all]\n"
    "                        lists every setting a conversion reads with its value,\n"
    "                        values and meaning (all: the others too)\n"
    "      --config FILE     reads the settings from FILE instead (a regular file\n"
    "                        of at most 1 MiB)\n"
    "      --no-config       starts from the first-start defaults instead\n"
    "      --save-config FILE\n"
    "                        writes the run's settings (after --config and --set)\n"
    "                        as a settings file; with no books, that is all\n"
    "      --fix RULE        cleans up every chapter with a fix rule, in the syntax\n"
    "                        of velisto-fix -r (CODE[,NAME=VALUE]...); repeatable\n"
    "      --fix-preset NAME\n"
    "                        cleans up with a named list of rules (below);\n"
    "                        repeatable. --fix and --fix-preset apply in the order\n"
    "                        given and replace the stored rule list (FixText=1)\n"
    "  -h, --help            shows this help\n"
    "  -V, --version         shows the version\n"
    "\n"
    "Errors go to standard error, one line per failed or damaged book, per folder\n"
    "or entry below a FOLDER that cannot be read, and for a report that cannot be\n"
    "written. A damaged book (its file ends before its chapters do) is converted\n"
    "with the chapters it holds whole and logged as incomplete, naming what it\n"
    "lacks. A stopped book leaves nothing behind. Exit status: 0 every file gave\n"
    "a whole book (or was skipped), 1 some did not, a book was damaged, one of\n"
    "those errors came or the run was stopped, 2 usage error (an unreadable\n"
    "--config or --from file among them, or a stored settings file that cannot be\n"
    "read) or a save folder that cannot be created.\n";

// The listing's text for AnsiCodePage, whose stand-alone Setting carries no Help.
constexpr char kAnsiCodePageMeaning[] =
    "code page of ANSI output and of old books' byte texts: 936 GBK, 950 Big5";

// The long options; those without a short form have values from 256 on.
enum LongOnly {
  // Starting at 256 keeps these values apart from every short option's character, and the
  // unknown-option branch relies on that limit to tell a letter from a long option.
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
  kNoPartial,
  kSaveConfig,
  kBase,
};

// With a null flag getopt_long returns the last column, so a long option and its short form reach
// the same case. An optional value, as for --list-settings, is taken only when joined by "=". The
// row of zeros ends the table and must stay last.
const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"to", required_argument, nullptr, 't'},
    {"encoding", required_argument, nullptr, 'e'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"set", required_argument, nullptr, kSet},
    {"fix", required_argument, nullptr, kFix},
    {"fix-preset", required_argument, nullptr, kFixPreset},
    {"config", required_argument, nullptr, kConfig},
    {"no-config", no_argument, nullptr, kNoConfig},
    {"list-settings", optional_argument, nullptr, kListSettings},
    {"save-config", required_argument, nullptr, kSaveConfig},
    {"base", required_argument, nullptr, kBase},
    {"from", required_argument, nullptr, kFrom},
    {"skip-existing", no_argument, nullptr, kSkipExisting},
    {"no-jad", no_argument, nullptr, kNoJad},
    {"no-partial", no_argument, nullptr, kNoPartial},
    {"report", required_argument, nullptr, kReport},
    {nullptr, 0, nullptr, 0},
};
// ":" first: a missing value is told apart from an unknown option.
constexpr char kShortOptions[] = ":o:t:e:j:qhV";

// A text value on one line, in double quotes.
std::string Quoted(const std::string& text) {
  // A quote or backslash gains a backslash before it, and line ends become the two characters \n
  // or \r, so one setting stays on one line of the listing: a"b is shown as "a\"b".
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

// ParseNumberValue accepts any whole number beside the names, so a number such as 1252 gets
// through it and has to be refused here.
bool IsAnsiCodePageChoice(int codePage) {
  return codePage == kCodePageGbk || codePage == kCodePageBig5;
}

}  // namespace

// -t's lines, from the output-format table's rows.
std::string FormatOptionHelp() {
  // Only formats that -t accepts are described, by the same test on ChosenWith that the parser
  // makes.
  const OutputFormatTable formats = StandardOutputFormats();
  std::vector<std::string> choices;
  for (const OutputFormat& format : formats)
    if (!format.ChosenWith.empty())
      choices.push_back(std::string(format.Name) +
                        (format.Help.empty() ? "" : " (" + std::string(format.Help) + ")"));
  std::string listed;
  for (std::size_t i = 0; i < choices.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == choices.size() ? ", or " : ", ") + choices[i];
  // The option's name takes the place of the first 17 of the 24 blanks that indent the first line,
  // so the description keeps its column. The name must stay shorter than the indent, or it would
  // overwrite the description.
  std::string item = Wrapped("the output format: " + listed, 24);
  const std::string option = "  -t, --to FORMAT";
  item.replace(0, option.size(), option);
  return item;
}

std::string ConvertUsage(const std::string& settingsFile) {
  const std::string_view usage = kUsage;
  // One past the first line feed, so that the first piece keeps its line end and the -t entry
  // starts on a fresh line.
  const std::size_t afterOutput = usage.find('\n') + 1;  // -o's line, then -t's
  std::string text = UsageHead() + std::string(usage.substr(0, afterOutput)) + FormatOptionHelp() +
                     std::string(usage.substr(afterOutput));
  text += "\nThe rule lists of --fix-preset:\n";
  for (const FixPreset& preset : FixPresets()) {
    // The rules are stored one to a line. Trailing line feeds go first, as they would leave blanks
    // before the closing parenthesis; those between rules become blanks where Wrapped can break.
    std::string rules = preset.Rules;
    while (!rules.empty() && rules.back() == '\n') rules.pop_back();
    for (char& c : rules) c = c == '\n' ? ' ' : c;
    // The name, then what it does from the 24th column on.
    std::string item = Wrapped(std::string(preset.Meaning) + " (rules " + rules + ")", 24);
    // Two blanks and a name of up to 21 characters leave at least one of the 24 indent blanks
    // before the description.
    const std::string name = "  " + std::string(preset.Name);
    item.replace(0, name.size(), name);
    text += item;
  }
  text += "\n" + Wrapped("Settings are read from " + settingsFile +
                             " (the desktop program's settings) unless --config or"
                             " --no-config is given. When that file is not a regular"
                             " file or is larger than 1 MiB, it is not read: a warning"
                             " says so and the run starts from the first-start"
                             " defaults. One that cannot be parsed stops the run, naming"
                             " the line it stops at.",
                         0);
  return text;
}

// Returns at the first error, so of several mistakes only the earliest is reported. It must not
// run on two threads at once, since getopt keeps its place in global variables, and it may reorder
// argv.
ConvertOptions ParseConvertOptions(int argc, char** argv) {
  ConvertOptions options;
  // Keeps getopt from printing messages of its own; the caller gets the text in Error instead.
  opterr = 0;
  optind = 0;  // a full new scan, also when called again
  for (;;) {
    const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    // The word getopt finished last, wanted for error messages. In a group such as "-qx" optind
    // moves on only after the last letter, so an unknown short option is named from optopt
    // instead.
    const std::string spelled = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    // A missing value and an empty one look alike here. Where the difference matters, as for
    // --list-settings, optarg itself is tested.
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 'o':
        if (value.empty()) return UsageError(std::move(options), "-o needs a folder");
        options.SaveFolder = value;
        break;
      case 't': {
        const OutputFormatTable formats = StandardOutputFormats();
        const OutputFormat* format = FindNamed(formats, value);
        // A row without assignments cannot be chosen, so it counts as unknown.
        if (!format || format->ChosenWith.empty())
          return UsageError(std::move(options), "unknown output format '" + value + "' (" +
                                                    Joined(NamesOf(formats), ", ") + ")" +
                                                    DidYouMean(value, NamesOf(formats)));
        // -t, -e and --set share this list, so the later one wins: "-e big5 --set
        // CodePageOut=keep" leaves CodePageOut at "keep", while the other order leaves "big5".
        AppendAssignments(format->ChosenWith, options.Assignments);
        break;
      }
      case 'e': {
        const std::span<const EncodingChoice> encodings = kEncodings;
        const EncodingChoice* encoding = FindNamed(encodings, value);
        if (!encoding)
          return UsageError(std::move(options), "unknown encoding '" + value + "' (" +
                                                    Joined(ListedEncodings(), ", ") + ")" +
                                                    DidYouMean(value, ListedEncodings()));
        AppendAssignments(encoding->ChosenWith, options.Assignments);
        break;
      }
      case 'j':
        if (!ParseWholeNumber(value, options.Jobs) || options.Jobs < 0)
          return UsageError(std::move(options),
                            "--jobs needs a number of 0 or more, got '" + value + "'");
        break;
      case 'q':
        options.Quiet = true;
        break;
      case 'h':
        // Returns at once: later arguments are not looked at, even wrong ones, and no books are
        // asked for.
        options.What = ConvertOptions::Action::Help;
        return options;
      case 'V':
        options.What = ConvertOptions::Action::Version;
        return options;
      case kListSettings:
        // "--list-settings=" gives an empty value with optarg set and is refused; the bare option
        // leaves optarg null and passes.
        if (optarg && value != "all")
          return UsageError(std::move(options),
                            "--list-settings takes no value but 'all', got '" + value + "'");
        // Goes on parsing, unlike -h and -V, so options such as --config and --set that come after
        // it are still gathered.
        options.What = ConvertOptions::Action::ListSettings;
        options.ListAll = optarg != nullptr;
        break;
      case kSaveConfig:
        if (value.empty()) return UsageError(std::move(options), "--save-config needs a file");
        options.SaveConfigFile = value;
        break;
      case kBase:
        if (value.empty()) return UsageError(std::move(options), "--base needs a folder");
        options.BaseFolder = value;
        break;
      case kSet:
        // Kept as written; its form, name and value are checked in ApplyCommandLineSettings.
        options.Assignments.push_back(value);
        break;
      case kFix:
        // The first member is false for a rule written out and true for a preset's name. One list
        // for both keeps their order on the command line.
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
      // Comes only when the option is the last word, since getopt takes whatever follows as the
      // value: in "-o -q" the folder is "-q".
      case ':': {
        // The option as written, without a value glued to it by "=".
        const std::string name = spelled.substr(0, spelled.find('='));
        return UsageError(std::move(options), name + " needs a value");
      }
      default:
        // A letter is named only for a short option. "--quiet=1" also ends up here, with optopt
        // set to 'q', and the test for "--" makes the message show it as it was typed. For an
        // unknown long option optopt is 0.
        if (optopt != 0 && optopt < 256 && spelled.rfind("--", 0) != 0)
          return UsageError(std::move(options),
                            "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        return UsageError(std::move(options), "unknown option '" + spelled + "'");
    }
  }
  // getopt_long has by now moved the options to the front, so books may stand before or between
  // them; what is left from optind on are the inputs.
  for (int i = optind; i < argc; ++i) options.Inputs.push_back(argv[i]);
  // Tested after the loop so that the two options clash in either order.
  if (!options.ConfigFile.empty() && options.NoConfig)
    return UsageError(std::move(options), "--config and --no-config exclude each other");
  // Listing settings needs no books, and --from or --save-config can stand in for them.
  if (options.What == ConvertOptions::Action::Convert && options.Inputs.empty() &&
      options.FromFile.empty() && options.SaveConfigFile.empty())
    return UsageError(std::move(options), "no e-book files given");
  return options;
}

// Works in steps: each assignment is checked, with numbers stored at once and texts held back,
// then the code page is set, then texts and fix rules are applied. A bad assignment returns before
// SetAnsiCodePage, so it leaves the process's code page alone. The base record is copied and never
// changed.
CommandLineSettings ApplyCommandLineSettings(const ConvertOptions& options,
                                             const ConversionSettings& base) {
  CommandLineSettings result;
  result.Settings = base;
  ConversionSettings& settings = result.Settings;
  // A text setting's new value, or (NAME+=WORD) a word it gains.
  struct TextValue {
    const Setting* Field;
    std::string Value;
    bool Added;
  };
  std::vector<TextValue> texts;
  for (const std::string& assignment : options.Assignments) {
    // The first "=" divides name from value, so a value may hold more of them. Refusing position 0
    // also makes it valid to look at the character before the sign.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
      return SettingsError("--set expects NAME=VALUE, got '" + assignment + "'");
    // In "CodePageOut+=gbk" the "=" is at 12 and the "+" at 11, so the name is the first 11
    // characters and the value starts at 13.
    const bool added = assignment[equals - 1] == '+';
    const std::string name = assignment.substr(0, added ? equals - 1 : equals);
    const std::string value = assignment.substr(equals + 1);
    std::string error;
    if (name == kAnsiCodePageName) {
      if (added) return SettingsError("AnsiCodePage is not a setting of words");
      int codePage;
      if (!ParseNumberValue(kAnsiCodePageName, AnsiCodePageSetting(), value, codePage, error))
        return SettingsError(error);
      if (!IsAnsiCodePageChoice(codePage))
        return SettingsError("AnsiCodePage takes 936 (GBK) or 950 (Big5), got '" + value + "'");
      // If given more than once, the last one counts.
      result.AnsiCodePage = codePage;
      continue;
    }
    const Setting* field = FindSetting(name);
    // A setting that exists but is not settable is refused in the same words as an unknown one,
    // and the suggestions offer settable names only.
    if (!field || !field->Settable()) {
      std::vector<std::string_view> names{kAnsiCodePageName};
      for (const Setting& f : AllSettings())
        if (f.Settable()) names.push_back(f.Name);
      return SettingsError("unknown setting '" + name + "'" + DidYouMean(name, names) +
                           " (--list-settings lists them)");
    }
    // Only a setting with a word list can gain a word; for others "+=" has no meaning and the
    // message shows the form to use.
    if (added && field->Texts.empty())
      return SettingsError(name + " is not a setting of words: --set " + name + "=VALUE");
    if (field->Type != SettingType::Number) {
      if (!KnownWords(*field, value, error)) return SettingsError(error);
      texts.push_back({field, value, added});
      continue;
    }
    int number;
    if (!ParseNumberValue(field->Name, *field, value, number, error)) return SettingsError(error);
    // Being out of range is a warning and not an error: the number is stored below just as given.
    if (!field->InRange(number))
      result.Warnings.push_back(name + "=" + value + " is outside " + std::to_string(field->Min) +
                                "-" + std::to_string(field->Max) +
                                "; it is used as a stored value would be");
    settings.*field->Number = number;
  }

  // Texts arrive in UTF-8, as the record keeps them.
  if (result.AnsiCodePage != 0) SetAnsiCodePage(result.AnsiCodePage);
  // Applied in the order given, so "=" drops the words added before it and "+=" builds on them: a
  // held "taiwan" that gains "idioms" becomes "taiwan idioms", and an empty text takes the word
  // without a leading blank.
  for (const TextValue& text : texts) {
    std::string& held = settings.*text.Field->Text;
    if (!text.Added)
      held = text.Value;
    else if (held.find(text.Value) == std::string::npos)
      held += (held.empty() ? "" : " ") + text.Value;
  }
  // Without --fix or --fix-preset the base record's own rules and its FixText stay as they are.
  if (!options.Fixes.empty()) {
    // A preset's rules are put in at the preset's place, so a --fix before it stays ahead of them
    // and one after it follows.
    std::vector<FixRule> rules;
    for (const auto& [preset, value] : options.Fixes) {
      std::string error;
      if (preset) {
        const FixPreset* named = FindFixPreset(value);
        if (!named) {
          std::vector<std::string_view> names;
          for (const FixPreset& p : FixPresets()) names.push_back(p.Name);
          return SettingsError("no fix preset '" + value + "' (there are " + Joined(names, ", ") +
                               ")" + DidYouMean(value, names));
        }
        const std::vector<FixRule> list = ParseFixRuleList(named->Rules);
        rules.insert(rules.end(), list.begin(), list.end());
      } else if (std::optional<FixRule> rule = ParseFixRule(value, error)) {
        rules.push_back(*rule);
      } else {
        return SettingsError("--fix: " + error);
      }
    }
    // The new list replaces the stored one, and FixText is set with it. As this runs after the
    // assignments, it also overrides a --set of FixText on the same command line.
    settings.FixRulesText = FormatFixRuleList(rules);
    settings.FixText = 1;
  }
  return result;
}

std::string ListSettings(const ConversionSettings& settings, int ansiCodePage, bool all) {
  // Fills short text up to the width and adds one blank more, so columns stay apart even when a
  // text is too long; it is not cut, and only pushes the rest of its line to the right.
  const auto padded = [](std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + " ";
  };
  const auto line = [&](const std::string& name, const char* type, const std::string& value,
                        const std::string& range, const char* meaning) {
    return padded(name, 17) + padded(type, 6) + padded(value, 10) + padded(range, 10) + meaning +
           "\n";
  };
  // Shows the values a setting takes as its names if it has some, else its bounds, else "any". The
  // Type test must come first, as it decides which member pointer, Text or Number, is followed.
  const auto listed = [&](const Setting& field) {
    const std::vector<std::string_view> names = ShownValueNames(field);
    if (field.Type != SettingType::Number)
      return line(field.Name, "text", Quoted(settings.*field.Text),
                  names.empty() ? "any" : Joined(names, "|"), field.Help);
    const int number = settings.*field.Number;
    const std::string_view name = NameOfNumber(field, number);
    const std::string range = !names.empty() ? Joined(names, "|")
                              : field.Bounded()
                                  ? std::to_string(field.Min) + "-" + std::to_string(field.Max)
                                  : "any";
    return line(field.Name, "number", name.empty() ? std::to_string(number) : std::string(name),
                range, field.Help);
  };
  // AnsiCodePage has no field: its value is the process's.
  const Setting codePage = AnsiCodePageSetting();
  // A code page with no name in the list is shown by its number.
  const std::string_view codePageName = NameOfNumber(codePage, ansiCodePage);
  std::string out =
      line(kAnsiCodePageName, "number",
           codePageName.empty() ? std::to_string(ansiCodePage) : std::string(codePageName),
           Joined(ShownValueNames(codePage), "|"), kAnsiCodePageMeaning);
  for (const Setting& field : AllSettings())
    if (field.Settable()) out += listed(field);
  // The settings that --set refuses come after all the settable ones, each group in table order.
  if (all)
    for (const Setting& field : AllSettings())
      if (!field.Settable()) out += listed(field);
  return out;
}

}  // namespace velisto

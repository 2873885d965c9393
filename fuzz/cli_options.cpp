// The command lines of velisto-convert and velisto-fix: arbitrary bytes
// split at NUL bytes into arguments, parsed by both. An accepted command
// line holds together as the parsers promise, and its options written out
// plainly parse to the same result. The settings a velisto-convert command
// line assigns are those the run gets, each in its field.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzTarget.h"
#include "cli/ConvertOptions.h"
#include "cli/FixOptions.h"
#include "fix/FixPresets.h"
#include "fix/FixRuleText.h"
#include "platform/CodePageNames.h"
#include "settings/SettingsTable.h"
#include "text/CodePages.h"
#include "text/WholeNumber.h"

namespace {

using velisto::ConvertOptions;
using velisto::FixOptions;
using Arguments = std::vector<std::string>;

// Command lines are short; longer inputs only slow the search down.
constexpr std::size_t kMostInput = 4096;
constexpr std::size_t kMostArguments = 64;

// Aborting is what libFuzzer takes for a crash, so the input that broke a rule is kept.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// Parses the arguments as main() gets them: the program's name first, a
// null after the last; the parser may reorder the pointers.
template <typename Parse>
auto ParseAsMain(const std::string& program, const Arguments& arguments, Parse parse) {
  // All strings are in place before any pointer is taken, since a growing vector would move them.
  // The count passed on leaves out the closing null.
  std::vector<std::string> storage{program};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return parse(static_cast<int>(storage.size()), argv.data());
}

// A tuple of references, so two sets of options compare field by field without a copy; the options
// must outlive it. An option missing here could change in the round trip unnoticed.
auto Fields(const ConvertOptions& o) {
  return std::tie(o.What, o.Error, o.SaveFolder, o.Inputs, o.FromFile, o.BaseFolder, o.ConfigFile,
                  o.SaveConfigFile, o.NoConfig, o.ListAll, o.SkipExisting, o.NoJad, o.Quiet,
                  o.ReportFile, o.Jobs, o.Assignments, o.Fixes);
}

auto Fields(const FixOptions& o) {
  return std::tie(o.What, o.Error, o.Utf8, o.InPlace, o.RuleTexts, o.Rules, o.File);
}

// The options as a command line of long options, one value each, the
// inputs after "--".
Arguments Plainly(const ConvertOptions& o) {
  // The save folder is written without a test for empty: CheckConvert has already refused options
  // without one.
  Arguments plain{"--output", o.SaveFolder};
  const auto text = [&plain](const char* option, const std::string& value) {
    if (!value.empty()) plain.insert(plain.end(), {option, value});
  };
  const auto flag = [&plain](const char* option, bool set) {
    if (set) plain.push_back(option);
  };
  // Jobs may be -1 here, which is written as no option at all, so the second parse has to arrive
  // at -1 by itself.
  if (o.Jobs >= 0) plain.insert(plain.end(), {"--jobs", std::to_string(o.Jobs)});
  flag("--quiet", o.Quiet);
  if (o.What == ConvertOptions::Action::ListSettings)
    plain.push_back(o.ListAll ? "--list-settings=all" : "--list-settings");
  // Assignments and fixes keep their order, because the round trip compares them as sequences.
  for (const std::string& assignment : o.Assignments)
    plain.insert(plain.end(), {"--set", assignment});
  for (const auto& [preset, value] : o.Fixes)
    plain.insert(plain.end(), {preset ? "--fix-preset" : "--fix", value});
  text("--config", o.ConfigFile);
  flag("--no-config", o.NoConfig);
  text("--from", o.FromFile);
  text("--base", o.BaseFolder);
  text("--save-config", o.SaveConfigFile);
  flag("--skip-existing", o.SkipExisting);
  flag("--no-jad", o.NoJad);
  text("--report", o.ReportFile);
  // After "--" an input that begins with a dash is still read as an input and not as an option.
  plain.push_back("--");
  plain.insert(plain.end(), o.Inputs.begin(), o.Inputs.end());
  return plain;
}

Arguments Plainly(const FixOptions& o) {
  Arguments plain;
  if (o.Utf8) plain.push_back("--utf8");
  if (o.InPlace) plain.push_back("--in-place");
  // One -r for each rule text, in the order given, since the round trip compares the lists in
  // order.
  for (const std::string& rule : o.RuleTexts) plain.insert(plain.end(), {"-r", rule});
  if (!o.File.empty()) plain.insert(plain.end(), {"--", o.File});
  return plain;
}

// The fields the assignments set, last one winning, and how many of them
// are out of their documented range.
struct Assigned {
  // Keyed by the entry FindSetting returns, so a later assignment to the same setting replaces the
  // earlier one.
  std::map<const velisto::Setting*, std::string> Values;
  // Counts assignments, not settings: two out-of-range values for one setting count as 2, though
  // Values keeps just the last.
  std::size_t OutOfRange = 0;
};

Assigned AssignedBy(const ConvertOptions& o) {
  Assigned assigned;
  for (const std::string& assignment : o.Assignments) {
    // Split at the first equals sign, so a value may contain more of them: "a=b=c" is the name "a"
    // and the value "b=c".
    const std::size_t equals = assignment.find('=');
    const velisto::Setting* field = velisto::FindSetting(assignment.substr(0, equals));
    if (!field) continue;  // AnsiCodePage
    std::string value = assignment.substr(equals + 1);
    int number = 0;
    if (field->Type == velisto::SettingType::Number) {
      // A value's name stands for its number, which is in range.
      if (const std::optional<int> named = velisto::NumberNamed(*field, value))
        value = std::to_string(*named);
      else if (velisto::ParseWholeNumber(value, number))
        assigned.OutOfRange += !field->InRange(number);
    }
    // A number out of range is recorded as well: CheckSettings expects the run to hold it and to
    // warn about it.
    assigned.Values[field] = value;
  }
  return assigned;
}

// The settings --list-settings lists, AnsiCodePage apart; with all, every one.
std::size_t ListedSettings(bool all) {
  const auto every = velisto::AllSettings();
  return all ? every.size()
             : static_cast<std::size_t>(std::count_if(every.begin(), every.end(),
                                                      [](const auto& s) { return s.Settable(); }));
}

// The number of rules the stored list should have: a preset counts as many as its own list parses
// to, anything else as one. A preset of three rules and one single rule make 4.
std::size_t FixRuleCount(const ConvertOptions& o) {
  std::size_t count = 0;
  for (const auto& [preset, value] : o.Fixes) {
    const velisto::FixPreset* named = preset ? velisto::FindFixPreset(value) : nullptr;
    count += named ? velisto::ParseFixRuleList(named->Rules).size() : 1;
  }
  return count;
}

void CheckSettings(const ConvertOptions& o) {
  // Put back at the end: many inputs run in one process, and a code page left changed would carry
  // over into the next.
  const int processCodePage = velisto::ProcessAnsiCodePage();
  const velisto::CommandLineSettings result =
      velisto::ApplyCommandLineSettings(o, velisto::ConversionSettings());
  // Settings may be refused even though the command line parsed. That is a valid end, and nothing
  // more is checked.
  if (result.Error.empty()) {
    const velisto::ConversionSettings& s = result.Settings;
    constexpr int kCodePages[] = {0, velisto::kCodePageGbk, velisto::kCodePageBig5};
    if (std::find(std::begin(kCodePages), std::end(kCodePages), result.AnsiCodePage) ==
        std::end(kCodePages))
      Fail("an ANSI code page was taken that is none of the choices");
    const Assigned assigned = AssignedBy(o);
    // Each table entry points to the member that holds its setting, so this reads the field
    // itself. Numbers are compared parsed, not as text, and a number setting whose value does not
    // parse fails the check.
    for (const auto& [field, value] : assigned.Values) {
      int number = 0;
      const bool held = field->Type == velisto::SettingType::Number
                            ? velisto::ParseWholeNumber(value, number) && s.*field->Number == number
                            : s.*field->Text == value;
      if (!held) Fail(std::string(field->Name) + " does not hold the value assigned last");
    }
    if (result.Warnings.size() != assigned.OutOfRange)
      Fail("the warnings are not one for each value out of range");
    // Checked only when fixes were given; they must also have switched FixText to 1.
    if (!o.Fixes.empty() &&
        (s.FixText != 1 || velisto::ParseFixRuleList(s.FixRulesText).size() != FixRuleCount(o)))
      Fail("the stored rule list does not hold the rules given");
    const std::string listed = velisto::ListSettings(s, result.AnsiCodePage, o.ListAll);
    // The one line beyond ListedSettings is for AnsiCodePage, which that count leaves out.
    if (static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n')) !=
        ListedSettings(o.ListAll) + 1)
      Fail("the settings' list is not one line a setting");
  }
  velisto::SetAnsiCodePage(processCodePage);
}

// Usage errors, help and version end early, as they leave no options to write out. Other results
// are checked for consistency first, since Plainly relies on it, then parsed again and applied as
// settings.
void CheckConvert(const Arguments& arguments) {
  const ConvertOptions o = ParseAsMain("velisto-convert", arguments, velisto::ParseConvertOptions);
  using Action = ConvertOptions::Action;
  if (o.What == Action::UsageError) {
    if (o.Error.empty()) Fail("a usage error without a message");
    return;
  }
  if (o.What == Action::Help || o.What == Action::Version) return;
  // Needs a save folder and no error text, allows a settings file or --no-config but not both, and
  // wants a conversion to have inputs, a list of them or a settings file to save.
  if (!o.Error.empty() || o.SaveFolder.empty() || o.Jobs < -1 ||
      (!o.ConfigFile.empty() && o.NoConfig) ||
      (o.What == Action::Convert && o.Inputs.empty() && o.FromFile.empty() &&
       o.SaveConfigFile.empty()))
    Fail("velisto-convert accepted a command line that does not hold together");
  // Each input must equal a whole argument, so the parser may reorder arguments but not cut or
  // alter an input.
  for (const std::string& input : o.Inputs)
    if (std::find(arguments.begin(), arguments.end(), input) == arguments.end())
      Fail("an input that is no argument");
  const ConvertOptions again =
      ParseAsMain("velisto-convert", Plainly(o), velisto::ParseConvertOptions);
  if (Fields(again) != Fields(o)) Fail("velisto-convert's options written plainly parse otherwise");
  CheckSettings(o);
}

// The same round trip for velisto-fix. Each rule text must have given exactly one parsed rule, and
// actions other than Fix are not checked further.
void CheckFix(const Arguments& arguments) {
  const FixOptions o = ParseAsMain("velisto-fix", arguments, velisto::ParseFixOptions);
  if (o.What == FixOptions::Action::UsageError) {
    if (o.Error.empty()) Fail("a usage error without a message");
    return;
  }
  if (o.What != FixOptions::Action::Fix) return;
  if (!o.Error.empty() || o.Rules.size() != o.RuleTexts.size())
    Fail("velisto-fix accepted a command line that does not hold together");
  const FixOptions again = ParseAsMain("velisto-fix", Plainly(o), velisto::ParseFixOptions);
  if (Fields(again) != Fields(o)) Fail("velisto-fix's options written plainly parse otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMostInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Arguments arguments;
  // Empty arguments are kept: "a", NUL, NUL, "b" gives "a", "" and "b", and an empty input gives
  // one empty argument. Whatever follows the 64th argument is dropped.
  for (std::size_t at = 0; arguments.size() < kMostArguments;) {
    // Without another NUL, find gives npos, which min turns into the end of the input. So at is
    // never past the end, where substr would throw.
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    arguments.emplace_back(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    at = end + 1;
  }
  // Both parsers get the same arguments, each through copies made by ParseAsMain, so reordering in
  // one does not reach the other.
  CheckConvert(arguments);
  CheckFix(arguments);
  return 0;
}

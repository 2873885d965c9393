#pragma once

#include <string>
#include <utility>
#include <vector>

#include "settings/ConversionSettings.h"

namespace velisto {

// The command line of velisto-convert, parsed. Settings are not touched
// yet: the assignments are kept, to be applied to the settings the run
// starts from (ApplyCommandLineSettings).
struct ConvertOptions {
  enum class Action { Convert, Help, Version, ListSettings, UsageError };
  Action What = Action::Convert;
  std::string Error;  // UTF-8, for Action::UsageError
  std::string SaveFolder = ".";
  std::vector<std::string> Inputs;  // files and folders, in the order given
  std::string FromFile;             // --from: a list of source paths ("-": standard input)
  // --base: the folder the sources' places below the save folder are
  // taken from ("": files go straight into it, folders below themselves).
  std::string BaseFolder;
  std::string ConfigFile;      // --config
  std::string SaveConfigFile;  // --save-config: where the run's settings are written
  bool NoConfig = false;
  bool ListAll = false;  // --list-settings=all
  bool SkipExisting = false;
  bool NoJad = false;
  bool NoPartial = false;
  bool Quiet = false;
  std::string ReportFile;  // --report ("-": standard output)
  int Jobs = -1;           // -j; 0: one per processor; -1: the stored Jobs setting
  // --set NAME=VALUE texts (-t and -e give theirs), and --fix (false) and
  // --fix-preset (true) values, each in the order given.
  std::vector<std::string> Assignments;
  std::vector<std::pair<bool, std::string>> Fixes;
};

// Parses argv in the manner of getopt_long (-oDIR, -o DIR, --output DIR,
// --output=DIR; options and files in any order; "--" ends the options).
ConvertOptions ParseConvertOptions(int argc, char** argv);

// The settings a run works with: base (the stored ones or the first-start
// defaults) with the command line's assignments and fix rules applied.
struct CommandLineSettings {
  ConversionSettings Settings;
  int AnsiCodePage = 0;               // 0: keep the process's
  std::vector<std::string> Warnings;  // UTF-8: values outside their documented range
  std::string Error;                  // UTF-8: a usage error; the rest is then unset
};
// An AnsiCodePage assignment takes effect for the process at once, so that
// text values convert with it.
CommandLineSettings ApplyCommandLineSettings(const ConvertOptions& options,
                                             const ConversionSettings& base);

// One line per setting --set takes (those a conversion reads), in the
// settings table's order: name, type, current value (by its name where it
// has one), documented values (names joined by "|", or a range), meaning.
// With all, the settings no conversion reads follow.
std::string ListSettings(const ConversionSettings& settings, int ansiCodePage, bool all = false);

// The usage text, naming the settings file a run reads by default.
std::string ConvertUsage(const std::string& settingsFile);

// The lines after a usage error's reason: where to learn more.
inline constexpr char kConvertHint[] = "Try 'velisto-convert --help' for more information.\n";

}  // namespace velisto

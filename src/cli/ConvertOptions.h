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
  std::string ConfigFile;           // --config
  bool NoConfig = false;
  bool SkipExisting = false;
  bool NoJad = false;
  bool NoPartial = false;
  bool Quiet = false;
  std::string ReportFile;  // --report ("-": standard output)
  int Jobs = 0;            // -j; 0: the stored Jobs setting
  // --set NAME=VALUE texts, and --fix (false) and --fix-preset (true)
  // values, each in the order given.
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
// settings table's order: name, type, current value, range, meaning.
std::string ListSettings(const ConversionSettings& settings, int ansiCodePage);

// The usage text, naming the settings file a run reads by default.
std::string ConvertUsage(const std::string& settingsFile);

}  // namespace velisto

#pragma once

#include <string>
#include <vector>

#include "settings/ConversionSettings.h"

namespace velisto {

// The command line of velisto-convert, parsed.
struct ConvertOptions {
  enum class Action { Convert, Help, Version, UsageError };
  Action What = Action::Convert;
  std::string Error;  // UTF-8, for Action::UsageError
  std::string SaveFolder = ".";
  std::vector<std::string> Files;
  ConversionSettings Settings;
  int AnsiCodePage = 0;  // 0: keep the default
  int Jobs = 0;          // books converted at the same time; 0: one per processor
};

// Parses argv, starting the settings from `defaults`. An AnsiCodePage setting
// takes effect for the process at once, so that text values convert with it.
ConvertOptions ParseConvertOptions(int argc, char** argv, const ConversionSettings& defaults);

// Applies one NAME=VALUE (UTF-8) to the record; "" on success, else the error text.
std::string ApplySetting(ConversionSettings& settings, int& ansiCodePage,
                         const std::string& assignment);

const char* ConvertUsage();

}  // namespace velisto

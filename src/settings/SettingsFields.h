#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings/ConversionSettings.h"

namespace velisto {

// A number or text field of ConversionSettings, found by its field name.
// Exactly one of the two member pointers is set.
struct SettingsField {
  const char* Name;
  int ConversionSettings::*Number;
  std::string ConversionSettings::*Text;
};

std::span<const SettingsField> AllSettingsFields();
const SettingsField* FindSettingsField(std::string_view name);

}  // namespace velisto

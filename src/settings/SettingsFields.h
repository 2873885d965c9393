#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings/ConversionSettings.h"

namespace velisto {

// A number or text field of ConversionSettings, found by its field name,
// with what it means for a conversion. Exactly one of the two member
// pointers is set.
struct SettingsField {
  const char* Name;
  int ConversionSettings::*Number;
  std::string ConversionSettings::*Text;
  // The documented values of a number field, Min to Max; other values are
  // still taken, read as the writer reads them. Unbounded when Min > Max.
  int Min = 1;
  int Max = 0;
  // One line in English; "carried only" for fields a conversion never reads.
  const char* Meaning = "";

  bool Bounded() const { return Min <= Max; }
  bool InRange(int value) const { return !Bounded() || (value >= Min && value <= Max); }
};

std::span<const SettingsField> AllSettingsFields();
// A field that only travels with book projects: no conversion reads it.
bool IsCarriedOnly(const SettingsField& field);
const SettingsField* FindSettingsField(std::string_view name);

}  // namespace velisto

#pragma once

#include <span>

#include "settings/ConversionSettings.h"
#include "settings/SettingsReader.h"

namespace velisto {

// The stored layout of the record: section, value name, record field and the
// default used when the value is absent.
struct StoredSetting {
  const char* Section;
  const char* Name;
  int ConversionSettings::*Number;
  std::string ConversionSettings::*Text;
  int NumberDefault;
  const char* TextDefault;
};

inline constexpr const char* kDefaultProducers = "Maker";
inline constexpr const char* kPlaceholderProducersEmail = "maker@example.com";

// The values written by a save, in the order they are written.
std::span<const StoredSetting> StoredSettingsLayout();

// Reads the record from the store. withTextOptions adds the code pages and the
// two fix switches. Producer fields are read only while they hold nothing of
// the user's own (empty or the placeholder).
void LoadSettings(ConversionSettings& record, SettingsReader& store, bool withTextOptions);

}  // namespace velisto

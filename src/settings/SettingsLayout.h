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
  const char* TextDefault;  // null for the save folder, whose default is DefaultSavePath()
};

inline constexpr const char* kDefaultProducers = "Maker";
inline constexpr const char* kPlaceholderProducersEmail = "maker@example.com";

// The values written by a save, in the order they are written.
std::span<const StoredSetting> StoredSettingsLayout();

class RegistryStore;

// Reads the record from the Config key of the store (see the overload below).
void LoadSettings(ConversionSettings& record, RegistryStore& store, bool withTextOptions);
// Writes the record below the Config key. A producer name or address the
// user stored once is never replaced.
void SaveSettings(const ConversionSettings& record, RegistryStore& store);

// Reads the record from a reader whose sections lie below the Config key. withTextOptions adds the code pages and the
// two fix switches. Producer fields are read only while they hold nothing of
// the user's own (empty or the placeholder).
void LoadSettings(ConversionSettings& record, SettingsReader& store, bool withTextOptions);

}  // namespace velisto

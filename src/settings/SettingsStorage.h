#pragma once

#include "settings/ConversionSettings.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"

namespace velisto {

class RegistryStore;

// Loading and saving walk the settings table (SettingsTable): each stored
// setting is one value below the program's Config key, in its section and
// under its value name.

// Reads the record from the Config key of the store (see the overload below).
void LoadSettings(ConversionSettings& record, RegistryStore& store, bool withTextOptions);
// Writes every stored setting of the record below the Config key. A
// producer name or address the user stored once is never replaced.
void SaveSettings(const ConversionSettings& record, RegistryStore& store);

// Writes every stored setting of the record into the settings file at path
// (made when missing; its other values kept) in one atomic write. False,
// with the reason, when something else has the name or the file cannot be
// written.
bool SaveSettingsFile(const ConversionSettings& record, const std::string& path,
                      std::string& reason);

// Reads the record from a reader whose sections lie below the Config key; a
// value the reader lacks reads as the setting's Absent value. withTextOptions
// adds the code pages, the two fix switches and the rule list. Producer
// fields are read only while they hold nothing of the user's own (empty or
// the placeholder).
void LoadSettings(ConversionSettings& record, SettingsReader& store, bool withTextOptions);

}  // namespace velisto

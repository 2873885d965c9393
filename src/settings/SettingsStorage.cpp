/*
 * Moves a ConversionSettings record to and from a store, one table row at a time. A row's Store
 * rule decides whether it takes part, and its Type picks the read or write call and the record's
 * member. SaveSettingsFile wraps the save in Hold and Commit, so that the rows reach the file in
 * one write; SaveSettings on a store that is not held rewrites the file for each value.
 */
#include "settings/SettingsStorage.h"

#include <strings.h>

#include <cerrno>
#include <cstring>

#include "settings/RegistryStore.h"

namespace velisto {
namespace {

// Starts with a backslash because it is appended straight to BaseKey.
constexpr char kConfigKey[] = "\\Config";

bool HoldsNoOwnValue(const std::string& value, const char* placeholder) {
  // Case is ignored: with the placeholder "Maker", a stored "maker" or "" gives way, while
  // "Studio" stays.
  return value.empty() || strcasecmp(value.c_str(), placeholder) == 0;
}

bool LoadReads(const Setting& s, const ConversionSettings& record, bool withTextOptions) {
  switch (s.Store) {
    case StoreRule::None:
      return false;
    case StoreRule::Always:
      return true;
    case StoreRule::TextOption:
      return withTextOptions;
    case StoreRule::UsersOwn:
      // Looks at the record, which may already hold a name; SaveWrites asks the same of the store
      // instead.
      return HoldsNoOwnValue(record.*s.Text, s.Absent.Text);
  }
  return false;
}

bool SaveWrites(const Setting& s, RegistryStore& store) {
  switch (s.Store) {
    case StoreRule::None:
      return false;
    case StoreRule::Always:
    case StoreRule::TextOption:
      return true;
    case StoreRule::UsersOwn:
      // The fallback "" makes a value that was never stored count as not the user's own, so the
      // first save writes it.
      return HoldsNoOwnValue(store.ReadString(s.Section, s.ValueName, ""), s.Absent.Text);
  }
  return false;
}

}  // namespace

void LoadSettings(ConversionSettings& record, SettingsReader& store, bool withTextOptions) {
  for (const Setting& s : AllSettings()) {
    if (!LoadReads(s, record, withTextOptions)) continue;
    switch (s.Type) {
      case SettingType::Number:
        record.*s.Number = store.ReadInt(s.Section, s.ValueName, s.Absent.Number);
        break;
      case SettingType::Text:
        record.*s.Text = store.ReadString(s.Section, s.ValueName, TextOf(s.Absent));
        break;
      case SettingType::Path:
        record.*s.Text = store.ReadPath(s.Section, s.ValueName, TextOf(s.Absent));
        break;
    }
  }
}

void LoadSettings(ConversionSettings& record, RegistryStore& store, bool withTextOptions) {
  store.CurrentKey = store.BaseKey + kConfigKey;
  // The cast selects the SettingsReader overload; without it this function would call itself
  // without end.
  LoadSettings(record, static_cast<SettingsReader&>(store), withTextOptions);
}

void SaveSettings(const ConversionSettings& record, RegistryStore& store) {
  store.CurrentKey = store.BaseKey + kConfigKey;
  for (const Setting& s : AllSettings()) {
    if (!SaveWrites(s, store)) continue;
    switch (s.Type) {
      case SettingType::Number:
        store.WriteInt(s.Section, s.ValueName, record.*s.Number);
        break;
      case SettingType::Text:
        store.WriteString(s.Section, s.ValueName, record.*s.Text);
        break;
      case SettingType::Path:
        store.WritePath(s.Section, s.ValueName, record.*s.Text);
        break;
    }
  }
}

bool SaveSettingsFile(const ConversionSettings& record, const std::string& path,
                      std::string& reason) {
  RegistryStore store(path);
  store.BaseKey = kVelistoBaseKey;
  if (!store.Hold(reason)) return false;
  SaveSettings(record, store);
  if (store.Commit()) return true;
  reason = std::strerror(errno);
  return false;
}

}  // namespace velisto

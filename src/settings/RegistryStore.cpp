/*
 * Turns reads and writes of single values into lookups and changes in a map of keys loaded from
 * the settings file. Nothing is cached between calls: a read loads the map, and a write loads it,
 * changes one value and stores the whole map again. Besides the file's path the operations share
 * CurrentKey, which has to be set before the first of them. Texts are kept in UTF-8, and only
 * ReadString and WriteString convert.
 */
#include "settings/RegistryStore.h"

#include "platform/SettingsFile.h"
#include "text/CodePages.h"

namespace velisto {

RegistryStore::RegistryStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string RegistryStore::KeyOf(const std::string& section) const {
  // CurrentKey A\Config and section General give A\Config\General; an empty section adds no
  // trailing backslash.
  return section.empty() ? CurrentKey : CurrentKey + "\\" + section;
}

int RegistryStore::ReadInt(const std::string& section, const std::string& name, int fallback) {
  const std::optional<SettingsKeys> keys = ReadSettingsFile(filePath_);
  if (!keys) return fallback;
  const auto key = keys->find(KeyOf(section));
  if (key == keys->end()) return fallback;
  const auto value = key->second.find(name);
  if (value == key->second.end() || value->second.Type != SettingValue::Kind::Number)
    return fallback;
  return static_cast<int>(value->second.Number);
}

std::string RegistryStore::ReadPath(const std::string& section, const std::string& name,
                                    const std::string& fallback) {
  const std::optional<SettingsKeys> keys = ReadSettingsFile(filePath_);
  if (!keys) return fallback;
  const auto key = keys->find(KeyOf(section));
  if (key == keys->end()) return fallback;
  const auto value = key->second.find(name);
  if (value == key->second.end() || value->second.Type != SettingValue::Kind::Text)
    return fallback;
  return value->second.Text;
}

std::string RegistryStore::ReadString(const std::string& section, const std::string& name,
                                      const std::string& fallback) {
  // The fallback is already ANSI; only a stored text needs converting.
  const std::string marker(1, '\0');
  // ReadPath answers a missing file, key or value, or a wrong type, with the marker, a single NUL,
  // so a stored empty text is still told apart from an absent one.
  const std::string stored = ReadPath(section, name, marker);
  return stored == marker ? fallback : AnsiFromUtf8(stored);
}

int RegistryStore::Write(const std::string& section, const std::string& name,
                         const SettingValue& value) {
  // A missing or malformed file is replaced by one holding this value.
  SettingsKeys keys = ReadSettingsFile(filePath_).value_or(SettingsKeys{});
  keys[KeyOf(section)][name] = value;
  return WriteSettingsFile(filePath_, keys) ? 1 : 0;
}

int RegistryStore::WriteInt(const std::string& section, const std::string& name, int number) {
  SettingValue value;
  value.Type = SettingValue::Kind::Number;
  // -1 is kept as 4294967295, which the cast in ReadInt turns back into -1.
  value.Number = static_cast<std::uint32_t>(number);
  return Write(section, name, value);
}

int RegistryStore::WriteString(const std::string& section, const std::string& name,
                               const std::string& ansi) {
  return WritePath(section, name, Utf8FromAnsi(ansi));
}

int RegistryStore::WritePath(const std::string& section, const std::string& name,
                             const std::string& utf8) {
  SettingValue value;
  value.Type = SettingValue::Kind::Text;
  value.Text = utf8;
  return Write(section, name, value);
}

}  // namespace velisto

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace velisto {

// One stored value. Numbers and texts are kept apart; anything else (an
// 8-byte number, binary data) is kept as written and read by nobody.
struct SettingValue {
  enum class Kind { Number, Text, Other };
  Kind Type = Kind::Text;
  std::uint32_t Number = 0;
  std::string Text;  // UTF-8 for Text; the value as written for Other
};

// Key path (e.g. "Software\\DarnixSoft\\Velisto\\Config\\TxtInfo") -> value name -> value.
using SettingsKeys = std::map<std::string, std::map<std::string, SettingValue>>;

// The settings file: $XDG_CONFIG_HOME/velisto/settings.reg (~/.config when unset).
std::string SettingsFilePath();

// Reads the file; nullopt when it is missing or malformed, in which case the
// caller works with defaults and the file stays untouched.
//
// The format is that of a registry export, human-readable:
//   Velisto settings 1
//   [Software\DarnixSoft\Velisto\Config\TxtInfo]
//   "TextFormat"=dword:00000000
//   "SavePath"="/home/me/Darnix"
// Texts are UTF-8 with \\ and \" escaped, and line breaks written \n and \r;
// hex(...) values are kept as Other.
std::optional<SettingsKeys> ReadSettingsFile(const std::string& path);

// Writes the whole file atomically (a temporary file beside it, flushed to
// disk, then renamed over it): a crash leaves the old or the new file.
bool WriteSettingsFile(const std::string& path, const SettingsKeys& keys);

}  // namespace velisto

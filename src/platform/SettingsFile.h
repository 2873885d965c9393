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

// The largest settings file that is read: a real one holds a few kilobytes.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{1} << 20;

// How reading a settings file went.
enum class SettingsFileState {
  Read,        // whole and in the format below
  CannotOpen,  // not there, or not to be opened (the system's reason)
  Refused,     // not a regular file (a folder, a FIFO, a device), or larger
               // than kMaxSettingsFileBytes: nothing of it was read
  CannotRead,  // opened, but a read failed
  Malformed,   // read whole, but not in the format below
};

struct SettingsFileRead {
  SettingsFileState State = SettingsFileState::CannotOpen;
  SettingsKeys Keys;     // when Read
  bool Missing = false;  // CannotOpen because nothing has the name
  // When not Read, for the user: "not a regular file", ...; a Malformed
  // file's names the first line that is not in the format.
  std::string Reason;
};

// Reads the file at path. It is opened without waiting and looked at before
// any byte is read: a FIFO cannot block the program, nor a huge file exhaust
// its memory or time. With onlyKey, Keys holds that key alone (the whole
// file is still checked), which a single lookup needs.
//
// The format is that of a registry export, human-readable:
//   Velisto settings 1
//   [Software\DarnixSoft\Velisto\Config\TxtInfo]
//   "TextFormat"=dword:00000000
//   "SavePath"="/home/me/Darnix"
// Texts are UTF-8 with \\ and \" escaped, and line breaks written \n and \r;
// hex(...) values are kept as Other.
SettingsFileRead LoadSettingsFile(const std::string& path, const std::string* onlyKey = nullptr);

// The keys when the file was read whole; nullopt when it is missing,
// refused or malformed, in which case the caller works with defaults and
// the file stays untouched.
std::optional<SettingsKeys> ReadSettingsFile(const std::string& path);

// Writes the whole file atomically (a temporary file beside it, flushed to
// disk, then renamed over it): a crash leaves the old or the new file.
bool WriteSettingsFile(const std::string& path, const SettingsKeys& keys);

}  // namespace velisto

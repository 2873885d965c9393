/*
 * Keeps settings as values under key paths in one file and works in two modes. Without a Hold,
 * each read loads the file again, and each write loads it, changes one value and writes it back.
 * After a successful Hold, reads and writes work on the copy in held_, until Commit writes that
 * copy out and returns to the first mode. The typed reads and writes come down to Find and Write,
 * and CurrentKey has to be set before them, since KeyOf builds each key from it.
 */
#include "settings/RegistryStore.h"

#include <errno.h>

#include <cstdio>

#include "platform/SettingsFile.h"

namespace velisto {
namespace {

// A text as it may go to a terminal: control characters (C0, DEL, and C1
// in UTF-8) become "?".
std::string Printable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Past the end this is 0, which is no C1 second byte, so a text ending in 0xC2 keeps that
    // byte.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += '?';
      // U+0085, stored as C2 85, becomes a single "?": its second byte is skipped here.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

RegistryStore::RegistryStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string RegistryStore::KeyOf(const std::string& section) const {
  // With CurrentKey "K", section "General" gives "K\General" and "" gives "K" without a trailing
  // backslash.
  return section.empty() ? CurrentKey : CurrentKey + "\\" + section;
}

std::optional<SettingValue> RegistryStore::Find(const std::string& section,
                                                const std::string& name) {
  const std::string key = KeyOf(section);
  // Reading the held copy lets a save see its own earlier writes before they reach the file.
  if (held_) {
    const auto values = held_->find(key);
    if (values == held_->end()) return std::nullopt;
    const auto value = values->second.find(name);
    if (value == values->second.end()) return std::nullopt;
    return value->second;
  }
  const SettingsFileRead read = LoadSettingsFile(filePath_, &key);
  if (read.State == SettingsFileState::Refused) TellRefused(read.Reason);
  // Only a refused file is warned about; a missing or malformed one falls back in silence.
  if (read.State != SettingsFileState::Read) return std::nullopt;
  const auto values = read.Keys.find(key);
  if (values == read.Keys.end()) return std::nullopt;
  const auto value = values->second.find(name);
  if (value == values->second.end()) return std::nullopt;
  return value->second;
}

void RegistryStore::TellRefused(const std::string& reason) {
  if (toldRefused_) return;
  toldRefused_ = true;
  std::fprintf(stderr, "%s: warning: %s: %s; the default settings are used\n",
               program_invocation_short_name, Printable(filePath_).c_str(), reason.c_str());
}

int RegistryStore::ReadInt(const std::string& section, const std::string& name, int fallback) {
  const std::optional<SettingValue> value = Find(section, name);
  if (!value || value->Type != SettingValue::Kind::Number) return fallback;
  return static_cast<int>(value->Number);
}

std::string RegistryStore::ReadPath(const std::string& section, const std::string& name,
                                    const std::string& fallback) {
  const std::optional<SettingValue> value = Find(section, name);
  if (!value || value->Type != SettingValue::Kind::Text) return fallback;
  return value->Text;
}

std::string RegistryStore::ReadString(const std::string& section, const std::string& name,
                                      const std::string& fallback) {
  return ReadPath(section, name, fallback);
}

int RegistryStore::Write(const std::string& section, const std::string& name,
                         const SettingValue& value) {
  if (held_) {
    (*held_)[KeyOf(section)][name] = value;
    return 1;
  }
  // A missing or malformed file is replaced by one holding this value; one
  // that was refused unread (not a regular file, or too large) is left as
  // it is.
  SettingsFileRead read = LoadSettingsFile(filePath_);
  if (read.State == SettingsFileState::Refused) {
    TellRefused(read.Reason);
    return 0;
  }
  SettingsKeys& keys = read.Keys;
  keys[KeyOf(section)][name] = value;
  return WriteSettingsFile(filePath_, keys) ? 1 : 0;
}

bool RegistryStore::Hold(std::string& reason) {
  SettingsFileRead read = LoadSettingsFile(filePath_);
  // A missing file passes, so a first save can create it. A malformed one fails here, although a
  // Write without a Hold would replace it.
  if (read.State != SettingsFileState::Read && !read.Missing) {
    reason = read.Reason;
    return false;
  }
  held_ = std::move(read.Keys);
  return true;
}

bool RegistryStore::Commit() {
  if (!held_) return false;
  const bool written = WriteSettingsFile(filePath_, *held_);
  // The hold ends even when writing failed; the changes are then gone, and later reads go to the
  // file.
  held_.reset();
  return written;
}

int RegistryStore::WriteInt(const std::string& section, const std::string& name, int number) {
  SettingValue value;
  value.Type = SettingValue::Kind::Number;
  // -1 is stored as 4294967295, and the cast in ReadInt turns it back into -1.
  value.Number = static_cast<std::uint32_t>(number);
  return Write(section, name, value);
}

int RegistryStore::WriteString(const std::string& section, const std::string& name,
                               const std::string& text) {
  return WritePath(section, name, text);
}

int RegistryStore::WritePath(const std::string& section, const std::string& name,
                             const std::string& utf8) {
  SettingValue value;
  value.Type = SettingValue::Kind::Text;
  value.Text = utf8;
  return Write(section, name, value);
}

}  // namespace velisto

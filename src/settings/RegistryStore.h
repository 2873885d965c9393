#pragma once

#include <optional>
#include <string>

#include "platform/SettingsFile.h"
#include "settings/SettingsReader.h"

namespace velisto {

inline constexpr char kVelistoBaseKey[] = "Software\\DarnixSoft\\Velisto";

// The program's stored values, kept in the settings file of src/platform.
// Values live below key paths; the value operations work below CurrentKey
// plus a section ("" names CurrentKey itself). A value of the wrong type reads
// as the default; writes report 1 or 0 and callers need not check them.
// Every operation reads the file anew and every write replaces it atomically.
// A file that is not a regular file, or is larger than 1 MiB, is never read
// nor replaced: every value reads as its default, every write reports 0, and
// the first time the store meets it, a warning goes to standard error
// ("PROGRAM: warning: PATH: REASON; the default settings are used").
class RegistryStore : public SettingsReader {
 public:
  explicit RegistryStore(std::string filePath);

  std::string BaseKey;
  std::string CurrentKey;

  // A 4-byte number, else fallback.
  int ReadInt(const std::string& section, const std::string& name, int fallback) override;
  // A text (UTF-8), else fallback.
  std::string ReadString(const std::string& section, const std::string& name,
                         const std::string& fallback) override;
  // A path: the text as stored (UTF-8), else fallback.
  std::string ReadPath(const std::string& section, const std::string& name,
                       const std::string& fallback) override;
  int WriteInt(const std::string& section, const std::string& name, int value);
  int WriteString(const std::string& section, const std::string& name, const std::string& text);
  int WritePath(const std::string& section, const std::string& name, const std::string& utf8);

  const std::string& FilePath() const { return filePath_; }

  // The writes that follow go to the values the file holds now, and the
  // reads see them, until Commit writes the file once, atomically, keeping
  // every value no write changed. False, with the reason, when something is
  // there that is no settings file that can be read: it is never replaced.
  bool Hold(std::string& reason);
  // False when the file could not be written (errno tells why).
  bool Commit();

 private:
  std::string KeyOf(const std::string& section) const;
  // The value stored under the section, if the file holds one.
  std::optional<SettingValue> Find(const std::string& section, const std::string& name);
  // The warning of a refused file, once.
  void TellRefused(const std::string& reason);
  int Write(const std::string& section, const std::string& name, const struct SettingValue& value);

  std::string filePath_;
  bool toldRefused_ = false;
  std::optional<SettingsKeys> held_;
};

}  // namespace velisto

#pragma once

#include <string>

#include "settings/SettingsReader.h"

namespace velisto {

inline constexpr char kVelistoBaseKey[] = "Software\\DarnixSoft\\Velisto";

// The program's stored values, kept in the settings file of src/platform.
// Values live below key paths; the value operations work below CurrentKey
// plus a section ("" names CurrentKey itself). A value of the wrong type reads
// as the default; writes report 1 or 0 and callers need not check them.
// Every operation reads the file anew and every write replaces it atomically.
class RegistryStore : public SettingsReader {
 public:
  explicit RegistryStore(std::string filePath);

  std::string BaseKey;
  std::string CurrentKey;

  // A 4-byte number, else fallback.
  int ReadInt(const std::string& section, const std::string& name, int fallback) override;
  // A text, in ANSI, else fallback.
  std::string ReadString(const std::string& section, const std::string& name,
                         const std::string& fallback) override;
  // A path: the text as stored (UTF-8), else fallback.
  std::string ReadPath(const std::string& section, const std::string& name,
                       const std::string& fallback) override;
  int WriteInt(const std::string& section, const std::string& name, int value);
  int WriteString(const std::string& section, const std::string& name, const std::string& ansi);
  int WritePath(const std::string& section, const std::string& name, const std::string& utf8);

  const std::string& FilePath() const { return filePath_; }

 private:
  std::string KeyOf(const std::string& section) const;
  int Write(const std::string& section, const std::string& name, const struct SettingValue& value);

  std::string filePath_;
};

}  // namespace velisto

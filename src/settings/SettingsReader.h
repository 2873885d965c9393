#pragma once

#include <string>

namespace velisto {

// Where stored settings are read from: a section below the program's Config
// key and a value name. A missing or malformed value reads as the default.
class SettingsReader {
 public:
  virtual ~SettingsReader() = default;
  virtual int ReadInt(const std::string& section, const std::string& name, int fallback) = 0;
  // Texts are ANSI.
  virtual std::string ReadString(const std::string& section, const std::string& name,
                                 const std::string& fallback) = 0;
  // Paths are UTF-8, as the file system has them.
  virtual std::string ReadPath(const std::string& section, const std::string& name,
                               const std::string& fallback) {
    return ReadString(section, name, fallback);
  }
};

// A store that holds nothing: every value reads as its default, as on a first start.
class EmptySettingsStore : public SettingsReader {
 public:
  int ReadInt(const std::string&, const std::string&, int fallback) override { return fallback; }
  std::string ReadString(const std::string&, const std::string&,
                         const std::string& fallback) override {
    return fallback;
  }
};

}  // namespace velisto

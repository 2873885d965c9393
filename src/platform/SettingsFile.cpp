#include "platform/SettingsFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ReplaceFile.h"
#include "platform/FileSystem.h"

namespace velisto {
namespace {

constexpr char kHeader[] = "Velisto settings 1";

// A text in quotes, with "\\" and '"' escaped, and CR and LF written as
// "\\r" and "\\n", so that a text of several lines stays on one.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      out += c == '\r' ? "\\r" : "\\n";
      continue;
    }
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads a quoted text at pos; false when it is not one.
bool Unquote(const std::string& line, size_t& pos, std::string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  text.clear();
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\') {
      if (++pos == line.size()) return false;
      const char escaped = line[pos];
      if (escaped == 'n' || escaped == 'r') {
        text += escaped == 'n' ? '\n' : '\r';
        continue;
      }
      if (escaped != '\\' && escaped != '"') return false;
    } else if (c == '\r' || c == '\n') {
      return false;
    }
    text += line[pos];
  }
  return false;
}

bool ParseValue(const std::string& value, SettingValue& out) {
  if (!value.empty() && value[0] == '"') {
    size_t pos = 0;
    out.Type = SettingValue::Kind::Text;
    return Unquote(value, pos, out.Text) && pos == value.size();
  }
  if (value.rfind("dword:", 0) == 0) {
    const std::string digits = value.substr(6);
    if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    out.Type = SettingValue::Kind::Number;
    out.Number = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
  }
  if (value.rfind("hex", 0) == 0 && value.find(':') != std::string::npos) {
    out.Type = SettingValue::Kind::Other;
    // CRs at the line's end belong to its break: kept in the value, they
    // would be lost at the next save, which ends lines with LF alone.
    out.Text = value.substr(0, value.find_last_not_of('\r') + 1);
    return true;
  }
  return false;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

}  // namespace

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base = config && *config ? config : Home() + "/.config";
  return base + "/velisto/settings.reg";
}

std::optional<SettingsKeys> ReadSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kHeader) return std::nullopt;
  SettingsKeys keys;
  std::string key;
  bool inKey = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      key = line.substr(1, line.size() - 2);
      keys[key];
      inKey = true;
      continue;
    }
    size_t pos = 0;
    std::string name;
    SettingValue value;
    if (!inKey || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=' ||
        !ParseValue(line.substr(pos + 1), value))
      return std::nullopt;
    keys[key][name] = value;
  }
  if (in.bad()) return std::nullopt;
  return keys;
}

bool WriteSettingsFile(const std::string& path, const SettingsKeys& keys) {
  std::ostringstream out;
  out << kHeader << "\n";
  for (const auto& [key, values] : keys) {
    out << "\n[" << key << "]\n";
    for (const auto& [name, value] : values) {
      out << Quote(name) << "=";
      switch (value.Type) {
        case SettingValue::Kind::Number: {
          char digits[16];
          std::snprintf(digits, sizeof digits, "%08x", value.Number);
          out << "dword:" << digits;
          break;
        }
        case SettingValue::Kind::Text: out << Quote(value.Text); break;
        case SettingValue::Kind::Other: out << value.Text; break;
      }
      out << "\n";
    }
  }
  const std::string text = out.str();

  if (!CreateDirectoryTree(ParentPath(path))) return false;
  return ReplaceFile(path, {text}, true);
}

}  // namespace velisto

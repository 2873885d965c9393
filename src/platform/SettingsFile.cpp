#include "platform/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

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
  // On success pos ends just past the closing quote, where the caller looks for "=" or the end. On
  // failure text may hold a part.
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
    if (digits.size() != 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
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

namespace {

// The file's bytes, read from a descriptor that never waits (a FIFO is
// refused before any read), when it is a regular file of at most
// kMaxSettingsFileBytes; else why not.
SettingsFileState ReadSmallRegularFile(const std::string& path, std::string& text,
                                       std::string& reason, bool& missing) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    const int error = errno;
    if (error == EISDIR) {
      reason = "a folder, not a settings file";
      return SettingsFileState::Refused;
    }
    if (error == EINVAL) {
      reason = "not a regular file";
      return SettingsFileState::Refused;
    }
    reason = std::strerror(error);
    missing = error == ENOENT;
    return SettingsFileState::CannotOpen;
  }
  struct stat info {};
  SettingsFileState state = SettingsFileState::Read;
  if (fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
    state = SettingsFileState::CannotRead;
  } else if (static_cast<std::uint64_t>(info.st_size) > kMaxSettingsFileBytes) {
    state = SettingsFileState::Refused;
  } else {
    // Room for one byte more than fstat told, up to one more than the
    // limit: a file that grew since is read on, and one past the limit is
    // seen so.
    constexpr size_t kMost = kMaxSettingsFileBytes + 1;
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    while (got < kMost) {
      if (got == text.size()) text.resize(std::min(kMost, text.size() * 2));
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = std::strerror(errno);
        state = SettingsFileState::CannotRead;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    if (state == SettingsFileState::Read && got > kMaxSettingsFileBytes)
      state = SettingsFileState::Refused;
  }
  close(fd);
  if (state == SettingsFileState::Refused) {
    reason = "larger than 1 MiB";
    text.clear();
  }
  return state;
}

// The file's text parsed into keys (only `onlyKey`'s when given, the rest
// still checked): 0, or the number (from 1) of the first line that is not in
// the format.
int ParseSettings(const std::string& text, const std::string* onlyKey, SettingsKeys& keys) {
  size_t next = 0;
  int number = 0;
  // The next line without its line break, as std::getline splits; false
  // at the end of the text.
  std::string line;
  const auto nextLine = [&]() {
    if (next >= text.size()) return false;
    size_t end = text.find('\n', next);
    if (end == std::string::npos) end = text.size();
    line.assign(text, next, end - next);
    next = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!nextLine() || line != kHeader) return 1;
  std::string key;
  bool inKey = false, kept = false;
  while (nextLine()) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return number;
      key.assign(line, 1, line.size() - 2);
      kept = !onlyKey || key == *onlyKey;
      if (kept) keys[key];
      inKey = true;
      continue;
    }
    size_t pos = 0;
    std::string name;
    SettingValue value;
    if (!inKey || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=' ||
        !ParseValue(line.substr(pos + 1), value))
      return number;
    if (kept) keys[key][name] = std::move(value);
  }
  return 0;
}

}  // namespace

SettingsFileRead LoadSettingsFile(const std::string& path, const std::string* onlyKey) {
  SettingsFileRead read;
  std::string text;
  read.State = ReadSmallRegularFile(path, text, read.Reason, read.Missing);
  if (read.State != SettingsFileState::Read) return read;
  if (const int line = ParseSettings(text, onlyKey, read.Keys)) {
    read.Keys.clear();
    read.State = SettingsFileState::Malformed;
    read.Reason = line == 1 ? std::string("not a Velisto settings file (its first line is not \"") +
                                  kHeader + "\")"
                            : "not a Velisto settings file (line " + std::to_string(line) +
                                  " is not in its format)";
  }
  return read;
}

std::optional<SettingsKeys> ReadSettingsFile(const std::string& path) {
  SettingsFileRead read = LoadSettingsFile(path);
  if (read.State != SettingsFileState::Read) return std::nullopt;
  return std::move(read.Keys);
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
        case SettingValue::Kind::Text:
          out << Quote(value.Text);
          break;
        case SettingValue::Kind::Other:
          out << value.Text;
          break;
      }
      out << "\n";
    }
  }
  const std::string text = out.str();

  if (!CreateDirectoryTree(ParentPath(path))) return false;
  return ReplaceFile(path, {text}, true);
}

}  // namespace velisto

#include "platform/TempFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace velisto {
namespace {

constexpr char kTempSuffix[] = ".tmp";

// True when path is (now) a real directory of ours, closed to everyone else.
bool UsablePrivateDirectory(const std::string& path) {
  mkdir(path.c_str(), 0700);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string SystemTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir) return tmpdir;
  return "/tmp";
}

std::string PrivateFolder(const std::string& parent, const std::string& name) {
  std::string base = parent;
  if (base.empty() || base.back() != '/') base += '/';
  const std::string preferred = base + name;
  if (UsablePrivateDirectory(preferred)) return preferred;
  const std::string perUser = preferred + "-" + std::to_string(geteuid());
  if (UsablePrivateDirectory(perUser)) return perUser;
  return "";
}

std::string CreateUniqueFile(const std::string& folder, const std::string& prefix) {
  if (folder.empty()) return "";
  std::string pattern = folder;
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix + "XXXXXX" + kTempSuffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), sizeof kTempSuffix - 1);
  if (fd < 0) return "";
  close(fd);
  return name.data();
}

}  // namespace velisto

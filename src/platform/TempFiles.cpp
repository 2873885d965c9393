/*
 * Makes private per-user folders and uniquely named temporary files, and clears away files left by
 * processes that have ended. The creator's process id is part of each file's name and is the only
 * record of who owns it: the cleanup parses it back and asks the system whether that process still
 * exists. Failures come back as an empty path, which file creation and cleanup both accept as a
 * folder and then do nothing.
 */
#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace velisto {
namespace {

constexpr char kTempSuffix[] = ".tmp";

// True when path is (now) a real directory of ours, closed to everyone else.
bool UsablePrivateDirectory(const std::string& path) {
  // The result is ignored because the folder may exist already; the checks below decide.
  mkdir(path.c_str(), 0700);
  struct stat info;
  // lstat does not follow a symlink, so a link fails the directory test.
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

// The process id in a name "<PREFIX><pid>-...", or 0 for any other name.
pid_t OwnerOf(const char* name) {
  const char* p = name;
  while (*p >= 'A' && *p <= 'Z') ++p;
  if (p == name || *p < '1' || *p > '9') return 0;
  long long pid = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    pid = pid * 10 + (*p - '0');
    // Stops before the value leaves pid_t's range.
    if (pid > 0x7FFFFFFF) return 0;
  }
  return *p == '-' ? static_cast<pid_t>(pid) : 0;
}

// EPERM means the process exists under another user, so only ESRCH counts as ended.
bool HasEnded(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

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
  pattern += prefix + std::to_string(getpid()) + "-XXXXXX" + kTempSuffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // The suffix length leaves out the terminating NUL: 4 for ".tmp".
  const int fd = mkstemps(name.data(), sizeof kTempSuffix - 1);
  if (fd < 0) return "";
  close(fd);
  return name.data();
}

void RemoveStaleTempFiles(const std::string& folder, bool ownToo) {
  if (folder.empty()) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  const int dirFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const pid_t owner = OwnerOf(entry->d_name);
    if (owner <= 0) continue;
    if (owner == getpid() ? ownToo : HasEnded(owner)) unlinkat(dirFd, entry->d_name, 0);
  }
}

}  // namespace velisto

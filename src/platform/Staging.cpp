#include "platform/Staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#include "platform/FileSystem.h"

namespace velisto {
namespace {

constexpr char kStagingStart[] = ".velisto-";
constexpr int kRandomLetters = 6;
constexpr int kNameAttempts = 64;
// The host's name as it stands in staging names: letters, digits and dots
// as they are, any other byte as "_" and two hex digits, so that "-" only
// ever separates the parts and no two hosts share a tag.
std::string HostTag() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  std::string tag;
  for (const char* p = host; *p; ++p) {
    const char c = *p;
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    if (kept) {
      tag += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02x", static_cast<unsigned char>(c));
      tag += hex;
    }
  }
  return tag;
}

// ".velisto-HOST-": the names this host's runs make.
const std::string& HostStart() {
  static const std::string start = kStagingStart + HostTag() + "-";
  return start;
}

std::shared_mutex& StagingGate() {
  static std::shared_mutex gate;
  return gate;
}

std::string WithSlash(const std::string& folder) {
  if (folder.empty()) return "./";
  return folder.back() == '/' ? folder : folder + "/";
}

bool HasEnded(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The process id in a name that starts with HostStart(), or 0.
pid_t OwnerOf(const std::string& name) {
  const std::string& start = HostStart();
  if (name.compare(0, start.size(), start) != 0) return 0;
  long long pid = 0;
  std::size_t i = start.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    pid = pid * 10 + (name[i] - '0');
    if (pid > 0x7FFFFFFF) return 0;
  }
  return i > start.size() && i < name.size() && name[i] == '-' ? static_cast<pid_t>(pid) : 0;
}

// Removes the entry `name` in the folder open at dirFd, a folder with all
// it holds. Symlinks are removed as themselves.
void RemoveAt(int dirFd, const char* name, int depth = 0) {
  if (unlinkat(dirFd, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return;
  constexpr int kMaxDepth = 64;  // ours are flat; anything deeper is not ours to clear
  if (depth >= kMaxDepth) return;
  const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(fd), closedir);
  if (!dir) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::string child = entry->d_name;
    if (child != "." && child != "..") RemoveAt(dirfd(dir.get()), child.c_str(), depth + 1);
  }
  unlinkat(dirFd, name, AT_REMOVEDIR);
}

bool IsRealFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

const std::string& StagingPrefix() {
  static const std::string prefix = HostStart() + std::to_string(getpid()) + "-";
  return prefix;
}

std::string NewStagingName(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::minstd_rand random{std::random_device{}()};
  std::string name = WithSlash(folder) + StagingPrefix();
  for (int i = 0; i < kRandomLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

std::shared_lock<std::shared_mutex> MakingStaged() { return std::shared_lock(StagingGate()); }

void EndStaging() { StagingGate().lock(); }

int OpenStagedFile(const std::string& folder, std::string& path) {
  const auto making = MakingStaged();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = NewStagingName(folder);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string CreateStagedFile(const std::string& folder) {
  std::string path;
  const int fd = OpenStagedFile(folder, path);
  if (fd < 0) return "";
  close(fd);
  return path;
}

std::string CreateStagedFolder(const std::string& folder) {
  const auto making = MakingStaged();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = NewStagingName(folder);
    if (mkdir(path.c_str(), 0777) == 0) return path;
    if (errno != EEXIST) return "";
  }
  return "";
}

void RemoveStaged(const std::string& path) {
  if (path.empty()) return;
  const int error = errno;
  RemoveAt(AT_FDCWD, path.c_str());
  errno = error;
}

void RemoveStaleStaging(const std::string& folder, bool ownToo) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(WithSlash(folder).c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    const pid_t owner = OwnerOf(name);
    if (owner <= 0) continue;
    if (owner == getpid() ? ownToo : HasEnded(owner)) RemoveAt(dirfd(dir.get()), name.c_str());
  }
}

PlaceResult PlaceStaged(const std::string& staged, const std::string& target) {
  if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return PlaceResult::Placed;
  if (errno == EEXIST) return PlaceResult::Taken;
  if (errno != EINVAL && errno != ENOSYS) return PlaceResult::Failed;
  // A file system without the no-replace rename: a file is given its second
  // name by link, which never replaces; a folder claims its name with an
  // empty folder, which the staged one then replaces.
  if (IsRealFolder(staged)) {
    if (mkdir(target.c_str(), 0777) != 0)
      return errno == EEXIST ? PlaceResult::Taken : PlaceResult::Failed;
    if (rename(staged.c_str(), target.c_str()) == 0) return PlaceResult::Placed;
    const int error = errno;
    rmdir(target.c_str());
    errno = error;
    return PlaceResult::Failed;
  }
  if (link(staged.c_str(), target.c_str()) != 0)
    return errno == EEXIST ? PlaceResult::Taken : PlaceResult::Failed;
  unlink(staged.c_str());
  return PlaceResult::Placed;
}

bool ReplaceWithStaged(const std::string& staged, const std::string& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // Whole for whole in one step: the old output then has the staging name
    // and goes as a staged one does.
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
      RemoveStaged(staged);
      return true;
    }
    if (errno == ENOENT) {
      const PlaceResult placed = PlaceStaged(staged, target);
      if (placed != PlaceResult::Taken) return placed == PlaceResult::Placed;
      continue;  // made meanwhile: swap again
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot swap: the old output is moved aside under a
    // staging name first, and put back when the new one cannot take its place.
    const std::string aside = NewStagingName(ParentPath(target));
    if (rename(target.c_str(), aside.c_str()) != 0) {
      if (errno == ENOENT) continue;
      return false;
    }
    if (rename(staged.c_str(), target.c_str()) != 0) {
      const int error = errno;
      rename(aside.c_str(), target.c_str());
      errno = error;
      return false;
    }
    RemoveStaged(aside);
    return true;
  }
  errno = EAGAIN;
  return false;
}

}  // namespace velisto

#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velisto {

int FileExists(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  close(fd);
  return 1;
}

int DirectoryExists(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  return access(path.c_str(), X_OK) == 0 ? 1 : 0;
}

int ProbePath(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return DirectoryExists(path) ? -1 : 0;
  return S_ISDIR(info.st_mode) ? -1 : 1;
}

bool EntryExists(const std::string& path) {
  struct stat info;
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::string UnreadableFileReason(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "a folder, not a book";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "";
}

std::string ParentPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

namespace {

bool IsDirectoryAt(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Walks up to the deepest folder that exists, then makes the missing ones
// downwards, all in one buffer: a path of any depth costs neither stack nor
// a copy per level.
int CreateDirectoryTree(const std::string& path) {
  std::string s = path;
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (s.empty() || ParentPath(s) == s) return 1;  // the root, or nothing at all
  if (ProbePath(s) == -1) return 1;
  std::vector<size_t> missing;  // ends of the folders to make, deepest first
  size_t end = s.size();
  for (;;) {
    missing.push_back(end);
    size_t slash = s.rfind('/', end - 1);
    if (slash == std::string::npos) break;
    while (slash > 0 && s[slash - 1] == '/') --slash;
    if (slash == 0) break;
    s[slash] = '\0';
    const bool exists = IsDirectoryAt(s.c_str());
    s[slash] = '/';
    if (exists) break;
    end = slash;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const char saved = s[*it];
    s[*it] = '\0';
    const bool made = mkdir(s.c_str(), 0777) == 0 ||
                      // Another process may have made it in the meantime.
                      (errno == EEXIST && IsDirectoryAt(s.c_str()));
    if (*it < s.size()) s[*it] = saved;
    if (!made) return 0;
  }
  return ProbePath(s) == -1 ? 1 : 0;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace velisto

namespace velisto {
namespace {

// Folders deeper than this are not summed: ours are flat, and each level
// of the walk holds its folder open.
constexpr int kMaxFolderDepth = 64;

// The bytes of the regular files in the folder open at fd and in its
// folders; symlinks are not followed. Takes fd. Each entry is looked up in
// its folder by name, not by its whole path from the root again: a book's
// folder of 3,000 chapters is walked right after it is written, while the
// book waits.
std::uint64_t BytesBelow(int fd, int depth) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return 0;
  }
  std::uint64_t total = 0;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    struct stat info;
    if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      total += static_cast<std::uint64_t>(info.st_size);
    } else if (S_ISDIR(info.st_mode) && depth < kMaxFolderDepth) {
      const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) total += BytesBelow(child, depth + 1);
    }
  }
  closedir(dir);
  return total;
}

}  // namespace

std::uint64_t BytesHeld(const std::string& path) {
  struct stat info;
  if (path.empty() || lstat(path.c_str(), &info) != 0) return 0;
  if (S_ISREG(info.st_mode)) return static_cast<std::uint64_t>(info.st_size);
  if (!S_ISDIR(info.st_mode)) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return fd < 0 ? 0 : BytesBelow(fd, 0);
}

}  // namespace velisto

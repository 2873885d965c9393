/*
 * Answers questions about paths and creates folders through POSIX calls, reporting results as
 * small integers rather than exceptions or errno.
 */
#include "text/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace velisto {

int FileExists(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
  // Opening proves that the file can be read, which stat does not. O_NONBLOCK keeps a FIFO without
  // a writer from blocking the call.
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

// The slash stays: "/a/b" gives "/a/", "/a" gives "/", and "a" gives "".
std::string ParentPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

int CreateDirectoryTree(const std::string& path) {
  std::string s = path;
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (ParentPath(s) == s) return 1;  // the root, or nothing at all
  if (ProbePath(s) == -1) return 1;
  // The recursion strips that slash again, so "a/b" goes on to "a" and ends at "".
  if (!CreateDirectoryTree(ParentPath(s))) return 0;
  if (mkdir(s.c_str(), 0777) == 0) return 1;
  // Another process may have made it in the meantime.
  return errno == EEXIST && ProbePath(s) == -1 ? 1 : 0;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // The buffer doubles from 4096 bytes; the last attempt is made with 2 MiB.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace velisto

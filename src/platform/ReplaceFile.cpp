#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/Staging.h"

namespace velisto {
namespace {

constexpr int kNameAttempts = 64;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

// A name for a new file beside path: a staging name, so that a run killed
// before it was renamed leaves nothing a later run would not clear.
std::string SiblingName(const std::string& path) { return NewStagingName(FolderOf(path)); }

// A new file beside path (from base), made exclusively; the umask gives its
// mode, as for any file the program creates. -1 when none can be made.
int CreateSibling(int base, const std::string& path, std::string& tempPath) {
  const auto making = MakingStaged();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    tempPath = SiblingName(path);
    const int fd = openat(base, tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteContent(int fd, std::initializer_list<std::string_view> pieces, bool durable) {
  bool ok = true;
  for (std::string_view piece : pieces) ok = ok && WriteAll(fd, piece);
  return ok && (!durable || fsync(fd) == 0);
}

enum class Linked { Yes, Exists, Failed };

// Whether the system names an unnamed file from its descriptor alone; where
// it does not (older systems, without the right to), through /proc.
std::atomic<bool> gLinksByDescriptor{true};

// Gives the unnamed file open at fd the name path (from base), if no file
// has it.
Linked LinkUnnamed(int fd, int base, const std::string& path) {
  if (gLinksByDescriptor.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", base, path.c_str(), AT_EMPTY_PATH) == 0) return Linked::Yes;
    if (errno == EEXIST) return Linked::Exists;
    if (errno == ENOENT || errno == EPERM || errno == EINVAL)
      gLinksByDescriptor.store(false, std::memory_order_relaxed);
  }
  const std::string byProc = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, byProc.c_str(), base, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return Linked::Yes;
  return errno == EEXIST ? Linked::Exists : Linked::Failed;
}

// The usual way for a new file: written without a name, then named at once,
// so that neither a half-written file nor a temporary name is ever seen, even
// when the program is killed. -1 when the system cannot do it here; then
// nothing was changed.
int WriteUnnamed(int base, const std::string& path, std::initializer_list<std::string_view> pieces,
                 bool durable) {
  const std::string folder = FolderOf(path);
  const int fd =
      openat(base, folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  int result = 0;
  if (WriteContent(fd, pieces, durable)) {
    Linked linked = LinkUnnamed(fd, base, path);
    if (linked == Linked::Exists) {
      // Replacing a file: the new one is named beside it and takes its name.
      std::string temp;
      const auto making = MakingStaged();
      for (int attempt = 0; attempt < kNameAttempts && linked == Linked::Exists; ++attempt)
        linked = LinkUnnamed(fd, base, temp = SiblingName(path));
      if (linked == Linked::Yes && renameat(base, temp.c_str(), base, path.c_str()) != 0) {
        unlinkat(base, temp.c_str(), 0);
        linked = Linked::Failed;
      }
    }
    result = linked == Linked::Yes ? 1 : -1;
  }
  close(fd);
  return result;
}

// The owner first, as a change of owner clears the set-user-ID bits; one
// this process may not give leaves the file its own, as any new file is.
bool GiveAccess(int fd, const FileAccess& access) {
  [[maybe_unused]] const bool owned = fchown(fd, access.Owner, access.Group) == 0 ||
                                      fchown(fd, static_cast<uid_t>(-1), access.Group) == 0;
  return fchmod(fd, access.Mode & 07777) == 0;
}

bool ReplaceBeside(int base, const std::string& path,
                   std::initializer_list<std::string_view> pieces, bool durable,
                   const FileAccess* access = nullptr) {
  if (path.empty() || path.back() == '/') return false;
  std::string temp;
  const int fd = CreateSibling(base, path, temp);
  if (fd < 0) return false;
  bool ok = (!access || GiveAccess(fd, *access)) && WriteContent(fd, pieces, durable);
  ok = close(fd) == 0 && ok;
  ok = ok && renameat(base, temp.c_str(), base, path.c_str()) == 0;
  if (!ok) unlinkat(base, temp.c_str(), 0);
  return ok;
}

bool Replace(int base, const std::string& path, std::initializer_list<std::string_view> pieces,
             bool durable) {
  if (path.empty() || path.back() == '/') return false;
  const int unnamed = WriteUnnamed(base, path, pieces, durable);
  if (unnamed >= 0) return unnamed == 1;
  return ReplaceBeside(base, path, pieces, durable);
}

}  // namespace

bool ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                 bool durable) {
  return Replace(AT_FDCWD, path, pieces, durable);
}

bool ReplaceFileBeside(const std::string& path, std::initializer_list<std::string_view> pieces,
                       bool durable, const FileAccess* access) {
  return ReplaceBeside(AT_FDCWD, path, pieces, durable, access);
}

HeldFolder::HeldFolder(const std::string& path)
    : fd_(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

bool HeldFolder::ReplaceFile(const std::string& name,
                             std::initializer_list<std::string_view> pieces, bool durable) const {
  return fd_ >= 0 && Replace(fd_, name, pieces, durable);
}

GrowingFile::GrowingFile(const HeldFolder& folder, std::string name)
    : base_(folder.fd_), name_(std::move(name)) {
  if (base_ >= 0) fd_ = CreateSibling(base_, name_, temp_);
}

GrowingFile::~GrowingFile() {
  if (fd_ < 0) return;
  close(fd_);
  unlinkat(base_, temp_.c_str(), 0);
}

bool GrowingFile::Append(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes); }

bool GrowingFile::Commit() {
  if (fd_ < 0) return false;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (closed && renameat(base_, temp_.c_str(), base_, name_.c_str()) == 0) return true;
  const int error = errno;
  unlinkat(base_, temp_.c_str(), 0);
  errno = error;
  return false;
}

}  // namespace velisto

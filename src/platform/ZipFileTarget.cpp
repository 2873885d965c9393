#include "platform/ZipFileTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Staging.h"
#include "platform/ZipCallbacks.h"

namespace velisto {
namespace {

constexpr std::size_t kWriteAt = 1u << 20;

class FileTarget {
 public:
  FileTarget(std::string path, ZipTargetWrite how) : path_(std::move(path)), how_(how) {
    zip_error_init(&error_);
  }
  ~FileTarget() {
    Abandon();
    zip_error_fini(&error_);
  }

  zip_error_t* Error() { return &error_; }

  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_BEGIN_WRITE:
        return Begin() ? 0 : -1;
      case ZIP_SOURCE_WRITE:
        return Write(static_cast<const char*>(data), length) ? static_cast<zip_int64_t>(length)
                                                             : -1;
      case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(at_, end_, data, length, &error_);
        if (to < 0) return -1;
        at_ = static_cast<std::uint64_t>(to);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(at_);
      case ZIP_SOURCE_COMMIT_WRITE:
        return Commit() ? 0 : -1;
      case ZIP_SOURCE_ROLLBACK_WRITE:
        Abandon();
        return 0;
      case ZIP_SOURCE_REMOVE:
        return unlink(path_.c_str()) == 0 || errno == ENOENT || Fail(ZIP_ER_REMOVE) ? 0 : -1;
      case ZIP_SOURCE_STAT:
        // No archive to read: libzip takes this as a new one.
        zip_error_set(&error_, ZIP_ER_READ, ENOENT);
        return -1;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // What libzip asks of a source it writes to; the reading commands
        // among them fail, as there is nothing to read.
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
      default:  // reading: there is nothing to read
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

 private:
  // Records why writing failed (with errno); false.
  bool Fail(int zipError) {
    zip_error_set(&error_, zipError, errno);
    return false;
  }

  // The buffer is had before the file is made: no memory for it leaves
  // nothing behind.
  bool Begin() {
    Abandon();
    buffer_.reserve(kWriteAt);
    if (how_ == ZipTargetWrite::InPlace) {
      // Not truncated on opening: a file truncated to nothing is written out
      // when it is closed (ext4's auto_da_alloc), and the caller's is empty.
      // Any more of it is cut off in Commit.
      fd_ = open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd_ < 0 && errno == ENOENT) {
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        made_ = fd_ >= 0;
      }
      struct stat status {};
      if (fd_ < 0 || fstat(fd_, &status) != 0) return Fail(ZIP_ER_OPEN);
      before_ = static_cast<std::uint64_t>(status.st_size);
      at_ = end_ = held_ = 0;
      return true;
    }
    fd_ = OpenStagedFile(ParentPath(path_), temp_);
    if (fd_ < 0) {
      temp_.clear();
      return Fail(ZIP_ER_TMPOPEN);
    }
    at_ = end_ = held_ = 0;
    return true;
  }

  bool Write(const char* bytes, std::uint64_t size) {
    if (fd_ < 0) return Fail(ZIP_ER_INTERNAL);
    // A write that does not touch the buffered span starts a new one there.
    if (at_ < held_ || at_ > held_ + buffer_.size()) {
      if (!Flush()) return false;
      held_ = at_;
    }
    const std::size_t offset = static_cast<std::size_t>(at_ - held_);
    if (offset + size > buffer_.size()) buffer_.resize(offset + size);
    std::memcpy(buffer_.data() + offset, bytes, size);
    at_ += size;
    end_ = std::max(end_, at_);
    return buffer_.size() < kWriteAt || Flush();
  }

  // Writes the buffered span to its place in the file; the next span starts
  // where this one ended.
  bool Flush() {
    std::string_view rest(buffer_);
    std::uint64_t to = held_;
    while (!rest.empty()) {
      const ssize_t n = pwrite(fd_, rest.data(), rest.size(), static_cast<off_t>(to));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return Fail(ZIP_ER_WRITE);
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
      to += static_cast<std::uint64_t>(n);
    }
    held_ += buffer_.size();
    buffer_.clear();
    return true;
  }

  bool Commit() {
    if (fd_ < 0) return Fail(ZIP_ER_INTERNAL);
    if (!Flush()) return false;
    // The file ends where the archive does.
    if (how_ == ZipTargetWrite::InPlace && before_ > end_ &&
        ftruncate(fd_, static_cast<off_t>(end_)) != 0)
      return Fail(ZIP_ER_WRITE);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
      Fail(ZIP_ER_CLOSE);
      if (how_ == ZipTargetWrite::InPlace) return EmptyInPlace();
      unlink(temp_.c_str());
      return false;
    }
    if (how_ == ZipTargetWrite::InPlace) {
      made_ = false;
      return true;
    }
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
      Fail(ZIP_ER_RENAME);
      unlink(temp_.c_str());
      return false;
    }
    temp_.clear();
    return true;
  }

  // An archive written in place that fails leaves its file as it found it
  // (the caller's own: empty, or not there); false.
  bool EmptyInPlace() {
    const int error = errno;
    // What cannot be emptied its owner removes, as it removes a staged file.
    const bool emptied = made_ ? unlink(path_.c_str()) == 0 : truncate(path_.c_str(), 0) == 0;
    made_ = made_ && !emptied;
    errno = error;
    return false;
  }
  // Drops an archive being written, leaving nothing behind.
  void Abandon() {
    const bool begun = fd_ >= 0;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (begun && how_ == ZipTargetWrite::InPlace) EmptyInPlace();
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    buffer_ = std::string();
  }

  const std::string path_;
  const ZipTargetWrite how_;
  bool made_ = false;         // in place: the file was not there before Begin
  std::uint64_t before_ = 0;  // in place: the file's length before Begin
  std::string temp_;
  int fd_ = -1;
  std::string buffer_;      // the bytes of the file from held_ on
  std::uint64_t held_ = 0;  // where the buffered span starts
  std::uint64_t at_ = 0;    // where the next write goes
  std::uint64_t end_ = 0;   // the file's length as written so far
  zip_error_t error_;
};

// Called by libzip: nothing thrown gets past here.
zip_int64_t HandleTarget(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* target = static_cast<FileTarget*>(state);
  return GuardZipCallback(ZipCallback::Target, command, target->Error(),
                          [&] { return target->Handle(data, length, command); });
}

}  // namespace

zip_source_t* NewZipFileTarget(const std::string& path, zip_error_t* error, ZipTargetWrite how) {
  auto* target = new FileTarget(path, how);
  zip_source_t* source = zip_source_function_create(HandleTarget, target, error);
  if (!source) delete target;
  return source;
}

}  // namespace velisto

#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace velisto {

// Writes the pieces, one after another, as the whole new content of the file
// at path (UTF-8). The bytes go to a new file without a name first (or, where
// the system cannot make one, to a new file beside it), which then takes the
// name: the file at path is either the old one or the complete new one, never
// half written, and a symlink at path is replaced, not followed. With
// durable, the content reaches the disk before it is named. False when the
// file could not be written whole; the old file is then untouched.
bool ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                 bool durable = false);

// The permissions and owner a file that replaces another keeps.
struct FileAccess {
  mode_t Mode = 0644;  // the permission bits
  uid_t Owner = static_cast<uid_t>(-1);
  gid_t Group = static_cast<gid_t>(-1);
};

// The same through a named file beside path, which takes path's name when it
// is whole: what ReplaceFile does where the system cannot write a file
// without a name. With access, the new file has its permissions, and its
// owner and group as far as the system lets this process give them, before
// any byte is written into it.
bool ReplaceFileBeside(const std::string& path, std::initializer_list<std::string_view> pieces,
                       bool durable = false, const FileAccess* access = nullptr);

// A folder held open, so that the files written into it are found by their
// names alone, without the system looking up the folder's path for each.
class HeldFolder {
 public:
  explicit HeldFolder(const std::string& path);  // UTF-8
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

  // False when the folder could not be opened.
  bool IsOpen() const { return fd_ >= 0; }
  // ReplaceFile for the file `name` (UTF-8, relative to the folder).
  bool ReplaceFile(const std::string& name, std::initializer_list<std::string_view> pieces,
                   bool durable = false) const;

 private:
  friend class GrowingFile;
  int fd_;
};

// A file of the held folder written piece by piece, for content too large
// to hold whole: written under a staging name beside it, and given its name
// (replacing what had it) only by Commit. Destroyed uncommitted, it leaves
// nothing behind.
class GrowingFile {
 public:
  GrowingFile(const HeldFolder& folder, std::string name);  // name UTF-8
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;
  ~GrowingFile();

  // False when the file could not be made or written (errno tells why).
  bool Append(std::string_view bytes);
  bool Commit();

 private:
  int base_;
  std::string name_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace velisto

#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// Path and directory helpers. Paths are UTF-8 with "/" as the separator and
// "/" as the only root. Failures show only in the results.

// 1 when path names a file (not a directory) that can be opened for reading.
int FileExists(const std::string& path);
// 1 when path names a directory the process may enter.
int DirectoryExists(const std::string& path);
// 1: an entry that is not a directory; -1: a directory; 0: nothing there.
int ProbePath(const std::string& path);
// True when anything has that name, a dangling symlink included.
bool EntryExists(const std::string& path);
// Why path cannot be read as a book ("" when it can): it is missing, a
// folder, not a regular file (a FIFO, a device), or not readable. UTF-8.
std::string UnreadableFileReason(const std::string& path);
// The directory part with its trailing "/": /a/b and /a/b.txt give /a/,
// "/" gives itself, a bare name gives "".
std::string ParentPath(const std::string& path);
// Makes sure the directory exists, creating missing parents first.
int CreateDirectoryTree(const std::string& path);
// The bytes a file holds, or the files below a folder hold together;
// symlinks are not followed. 0 when nothing is there.
std::uint64_t BytesHeld(const std::string& path);
// The current directory, or "" when it cannot be read.
std::string CurrentDirectory();

}  // namespace velisto

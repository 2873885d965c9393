#pragma once

#include <cstdint>
#include <string>

namespace velisto::bench {

// The run's private folder, removed when the program ends. The first call
// also points TMPDIR at a folder inside it, so the temporary projects and
// spool files of every benchmark stay there.
const std::string& WorkFolder();

// A new empty folder in the work folder ("name-N").
std::string NewFolder(const std::string& name);
void RemoveFolder(const std::string& folder);

struct FolderSize {
  int Files = 0;
  std::uintmax_t Bytes = 0;
};
// The regular files under folder, at any depth.
FolderSize SizeOfFolder(const std::string& folder);

}  // namespace velisto::bench

/*
 * Keeps the benchmarks' files under one temporary folder. NewFolder's counter is shared by all
 * names, so "out-1" may be followed by "child-home-2".
 */
#include "BenchWorkspace.h"

#include <stdlib.h>

#include <filesystem>

#include "support/TempDir.h"

namespace velisto::bench {

const std::string& WorkFolder() {
  static const test::TempDir dir;
  // Initialised after dir, which it uses; as statics, both steps happen once.
  static const bool tmpSet = [] {
    const std::string tmp = dir / "tmp";
    std::filesystem::create_directory(tmp);
    return setenv("TMPDIR", tmp.c_str(), 1) == 0;
  }();
  (void)tmpSet;
  return dir.Path();
}

std::string NewFolder(const std::string& name) {
  static int count = 0;
  const std::string folder = WorkFolder() + "/" + name + "-" + std::to_string(++count);
  std::filesystem::create_directories(folder);
  return folder;
}

void RemoveFolder(const std::string& folder) {
  // With an error code, a failed removal does not throw and the benchmark goes on.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

FolderSize SizeOfFolder(const std::string& folder) {
  FolderSize size;
  std::error_code error;
  // A folder that cannot be opened gives an empty loop, so both sizes stay zero.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    ++size.Files;
    size.Bytes += entry.file_size();
  }
  return size;
}

}  // namespace velisto::bench

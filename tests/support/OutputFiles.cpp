/*
 * Reads what a conversion wrote, from a folder or an archive, into a map sorted by name, so
 * comparisons do not depend on the order of files or entries.
 */
#include "support/OutputFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/CodePageNames.h"
#include "platform/ZipArchive.h"
#include "support/TempDir.h"
#include "text/CodePages.h"

namespace velisto::test {

Files FilesIn(const std::string& folder) {
  Files files;
  // Iterating a missing folder would throw.
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (!e.is_directory()) files[e.path().filename().string()] = ReadFileBytes(e.path());
  return files;
}

Files ZipFiles(const std::string& path) {
  Files files;
  ZipArchive zip;
  if (!zip.Open(path, ZipArchive::Mode::ReadOnly)) {
    ADD_FAILURE() << path << " is not a readable archive";
    return files;
  }
  for (std::int64_t i = 0; i < zip.EntryCount(); ++i) {
    std::vector<std::uint8_t> bytes;
    // A failed entry is reported and the loop goes on, so one run shows every bad entry.
    EXPECT_TRUE(zip.ExtractEntry(i, bytes, 1 << 26)) << path << " entry " << i;
    // Of entries with the same name the last one stays.
    files[zip.EntryName(i)] = std::string(bytes.begin(), bytes.end());
  }
  return files;
}

}  // namespace velisto::test

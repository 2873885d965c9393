#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets check of the archives the writers leave.
namespace velisto::fuzz {

struct ArchiveEntry {
  std::string Name;  // as ZipArchive names it
  std::string Bytes;
};

// Every entry of the ZIP at path in archive order, each read whole through
// ZipArchive (so its checksum holds); nullopt when the file does not open as
// a ZIP or an entry cannot be read.
std::optional<std::vector<ArchiveEntry>> ReadWholeZip(const std::string& path);

// Whether a file's bytes begin as EPUB readers look for them: the local
// header of an entry named "mimetype", stored, holding "application/epub+zip".
bool StartsAsEpub(std::string_view fileBytes);

// Both of the above for the EPUB at path: its entries when it passes.
std::optional<std::vector<ArchiveEntry>> ReadWholeEpub(const std::string& path);

}  // namespace velisto::fuzz

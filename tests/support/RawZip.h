#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velisto::test {

// A ZIP entry written exactly as given, for archives a ZIP library would not
// write: duplicate names, raw name bytes, sizes that lie.
struct RawZipEntry {
  std::string Name;  // stored as these bytes, without the UTF-8 flag
  std::string Data;  // stored bytes: the content, or a raw deflate stream
  bool Deflated = false;
  std::uint64_t Size = 0;  // uncompressed size the headers claim
  std::uint32_t Crc = 0;
};

// A stored entry with its true size and checksum.
RawZipEntry StoredEntry(const std::string& name, const std::string& content);
// The same deflated (at zlib's best), for large content that is small packed.
RawZipEntry DeflatedEntry(const std::string& name, const std::string& content);
// A deflated entry that inflates to `pieces` MiB of the letter 'a'; its
// headers claim claimedSize bytes.
RawZipEntry DeflateBombEntry(const std::string& name, int pieces, std::uint64_t claimedSize);

void WriteRawZip(const std::string& path, const std::vector<RawZipEntry>& entries);

}  // namespace velisto::test

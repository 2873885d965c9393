/*
 * Reads an archive back in two ways: through ZipArchive, which must extract every entry, and as
 * raw bytes, where the first local header must show the media type stored uncompressed.
 * ReadWholeEpub joins the two and reads the file again for the byte check, since the entry list
 * does not tell how an entry was stored.
 */
#include "ArchiveChecks.h"

#include <cstdint>

#include "epub/EpubDocuments.h"
#include "platform/ZipArchive.h"
#include "support/TempDir.h"

namespace velisto::fuzz {
namespace {

// The fields of a ZIP local file header that readers of EPUB look at.
constexpr std::string_view kLocalHeaderMagic{"PK\x03\x04", 4};
constexpr std::size_t kMethodAt = 8;
constexpr std::size_t kNameLengthAt = 26;
constexpr std::size_t kExtraLengthAt = 28;
constexpr std::size_t kNameAt = 30;
constexpr std::uint16_t kMethodStored = 0;

// Far more than any output of a fuzz input, so that only a broken entry fails.
constexpr std::size_t kLargestEntry = 256u << 20;

// Little-endian: bytes 2C 01 give 300. The caller must know that at + 1 lies inside bytes.
std::uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

std::optional<std::vector<ArchiveEntry>> ReadWholeZip(const std::string& path) {
  ZipArchive zip;
  if (!zip.Open(path, ZipArchive::Mode::ReadOnly)) return std::nullopt;
  std::vector<ArchiveEntry> entries;
  std::vector<std::uint8_t> bytes;
  for (std::int64_t i = 0; i < zip.EntryCount(); ++i) {
    if (!zip.ExtractEntry(i, bytes, kLargestEntry)) return std::nullopt;
    entries.push_back({zip.EntryName(i), std::string(bytes.begin(), bytes.end())});
  }
  return entries;
}

bool StartsAsEpub(std::string_view file) {
  // The size test comes first, as the header fields below are read at offsets up to 29 without a
  // check of their own.
  if (file.size() < kNameAt || file.substr(0, kLocalHeaderMagic.size()) != kLocalHeaderMagic ||
      Le16(file, kMethodAt) != kMethodStored || Le16(file, kNameLengthAt) != kMimetypeEntry.size())
    return false;
  // The content follows the name and the extra field: an 8-byte name and no extra field put it at
  // 30 + 8 + 0 = 38.
  const std::size_t content = kNameAt + kMimetypeEntry.size() + Le16(file, kExtraLengthAt);
  // substr throws when it starts past the end, so the size is compared before the content is
  // looked at.
  return file.substr(kNameAt, kMimetypeEntry.size()) == kMimetypeEntry && file.size() >= content &&
         file.substr(content, kEpubMediaType.size()) == kEpubMediaType;
}

std::optional<std::vector<ArchiveEntry>> ReadWholeEpub(const std::string& path) {
  std::optional<std::vector<ArchiveEntry>> entries = ReadWholeZip(path);
  if (!entries || entries->empty() || entries->front().Name != kMimetypeEntry ||
      entries->front().Bytes != kEpubMediaType || !StartsAsEpub(test::ReadFileBytes(path)))
    return std::nullopt;
  return entries;
}

}  // namespace velisto::fuzz

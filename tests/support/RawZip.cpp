/*
 * Puts ZIP archives together field by field, without a ZIP library. The entry makers fill in a
 * RawZipEntry, using zlib for checksums and raw deflate data, and WriteRawZip copies its claims
 * into the headers without checking them against the data.
 */
#include "support/RawZip.h"

#include <zlib.h>

#include <stdexcept>

#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::test {
namespace {

// Sizes beyond 32 bits become 0xFFFFFFFF; a plain cast would turn 4 GiB + 1 into 1.
std::uint32_t Clamp32(std::uint64_t v) {
  return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
}

// One MiB of 'a' as a raw deflate piece that ends on a byte boundary with
// the dictionary reset, so that pieces can follow one another.
std::string RepeatablePiece() {
  const std::string input(1 << 20, 'a');
  z_stream z = {};
  // Negative window bits give raw deflate without zlib's header and trailer, which is the form ZIP
  // entries hold.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, input.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // A full flush, unlike Z_FINISH, sets no final block, so a decoder reads on into the next piece.
  deflate(&z, Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

RawZipEntry StoredEntry(const std::string& name, const std::string& content) {
  RawZipEntry entry{name, content, false, content.size(), 0};
  entry.Crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  return entry;
}

RawZipEntry DeflatedEntry(const std::string& name, const std::string& content) {
  // Only the name is kept from this empty entry; size, checksum and data are replaced below.
  RawZipEntry entry = StoredEntry(name, "");
  entry.Size = content.size();
  entry.Crc = static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
  entry.Deflated = true;
  z_stream z = {};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound leaves enough room for a single Z_FINISH call to complete the stream.
  entry.Data.resize(deflateBound(&z, static_cast<uLong>(content.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = static_cast<uInt>(content.size());
  z.next_out = reinterpret_cast<Bytef*>(entry.Data.data());
  z.avail_out = static_cast<uInt>(entry.Data.size());
  const int status = deflate(&z, Z_FINISH);
  entry.Data.resize(entry.Data.size() - z.avail_out);
  deflateEnd(&z);
  // Checked after deflateEnd, so zlib's memory is released before the exception.
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return entry;
}

RawZipEntry DeflateBombEntry(const std::string& name, int pieces, std::uint64_t claimedSize) {
  const std::string piece = RepeatablePiece();
  // The checksum stays 0, and claimedSize is independent of pieces: 3 pieces inflate to 3,145,728
  // bytes whatever the headers say.
  RawZipEntry entry{name, "", true, claimedSize, 0};
  entry.Data.reserve(piece.size() * static_cast<size_t>(pieces) + 2);
  for (int i = 0; i < pieces; ++i) entry.Data += piece;
  entry.Data += std::string("\x03\x00", 2);  // final empty block
  return entry;
}

void WriteRawZip(const std::string& path, const std::vector<RawZipEntry>& entries) {
  std::string out, directory;
  for (const RawZipEntry& e : entries) {
    // Must be taken before the entry is appended, as the directory points to the start of its
    // local header. A first entry with a 1-byte name and 2 data bytes takes 30 + 1 + 2 bytes, so
    // the second starts at 33.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::string sizes = U32(e.Crc) + U32(Clamp32(e.Data.size())) + U32(Clamp32(e.Size));
    // The run of fields, from version needed to extra length, that local and directory headers
    // share.
    const std::string common = U16(20) + U16(0) + U16(e.Deflated ? 8 : 0) + U32(0) + sizes +
                               U16(static_cast<std::uint16_t>(e.Name.size())) + U16(0);
    out += U32(0x04034B50) + common + e.Name + e.Data;
    directory += U32(0x02014B50) + U16(20) + common + U16(0) + U16(0) + U16(0) + U32(0) +
                 U32(offset) + e.Name;
  }
  const std::uint16_t count = static_cast<std::uint16_t>(entries.size());
  // The directory follows the entries directly, so its offset is out.size().
  const std::string end = U32(0x06054B50) + U16(0) + U16(0) + U16(count) + U16(count) +
                          U32(static_cast<std::uint32_t>(directory.size())) +
                          U32(static_cast<std::uint32_t>(out.size())) + U16(0);
  WriteFileBytes(path, out + directory + end);
}

}  // namespace velisto::test

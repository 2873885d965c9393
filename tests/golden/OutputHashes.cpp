#include "golden/OutputHashes.h"

#include <strings.h>
#include <zip.h>

#include <memory>

#include "golden/Sha256.h"
#include "support/TempDir.h"

namespace velisto::golden {
namespace {

constexpr char kArchiveSuffix[] = ".zip";
// Marks the digest of a ".zip" that is no readable archive, so that it
// never equals the digest of an archive with the same entries.
constexpr char kUnreadableArchive[] = "not a whole ZIP archive";

struct CloseArchive {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct CloseEntry {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// False when the entry cannot be read whole.
bool ReadEntry(zip_t* archive, zip_uint64_t index, std::string& bytes) {
  zip_stat_t stat;
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return false;
  std::unique_ptr<zip_file_t, CloseEntry> entry(zip_fopen_index(archive, index, 0));
  if (!entry) return false;
  bytes.resize(stat.size);
  return zip_fread(entry.get(), bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
}

}  // namespace

std::string ZipEntriesDigest(const std::string& path) {
  int error = 0;
  std::unique_ptr<zip_t, CloseArchive> archive(
      zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) return "";
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  Sha256 sha;
  sha.AddNumber(static_cast<std::uint64_t>(count));
  std::string bytes;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
    if (!raw) return "";
    const std::string stored = raw;
    const char* strict = zip_get_name(archive.get(), index, ZIP_FL_ENC_STRICT);
    if (!strict || !ReadEntry(archive.get(), index, bytes)) return "";
    sha.AddFramed(stored);
    sha.AddFramed(strict);
    sha.AddFramed(bytes);
  }
  return sha.Hex();
}

std::string OutputDigest(const std::string& path) {
  if (!EndsWithNoCase(path, kArchiveSuffix)) return Sha256Hex(test::ReadFileBytes(path));
  const std::string entries = ZipEntriesDigest(path);
  if (!entries.empty()) return entries;
  Sha256 sha;
  sha.AddFramed(kUnreadableArchive);
  sha.AddFramed(test::ReadFileBytes(path));
  return sha.Hex();
}

}  // namespace velisto::golden

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velisto {

// Writes a ZIP archive of stored (uncompressed) entries straight to a file,
// each entry's bytes copied once from where they lie: for pictures, which
// deflate cannot shrink, at the speed of a copy. A libzip archive goes
// through a spool and small writes, which costs several times that.
//
// Names are UTF-8 (flagged so). The archive holds fewer than 65,535 entries
// and less than 4 GiB, the plain ZIP format's limits; past them an entry is
// refused. Nothing is renamed: the caller writes under a staging name.
class StoredZipWriter {
 public:
  StoredZipWriter() = default;
  StoredZipWriter(const StoredZipWriter&) = delete;
  StoredZipWriter& operator=(const StoredZipWriter&) = delete;
  ~StoredZipWriter();

  // Creates (or empties) the file at path; secondsSince1970 is every
  // entry's time.
  bool Open(const std::string& path, std::int64_t secondsSince1970);
  // length bytes of the file at sourcePath from offset on.
  bool AddFromFile(std::string_view name, const std::string& sourcePath, std::int64_t offset,
                   std::uint64_t length);
  bool AddBytes(std::string_view name, std::string_view bytes);
  // Writes the central directory; false when the archive is not whole.
  bool Close();
  // Why Open, an Add or Close failed, for the user (UTF-8).
  const std::string& ErrorText() const { return error_; }

  static constexpr std::size_t kMaxEntries = 65534;

 private:
  struct Entry {
    std::string Name;
    std::uint32_t Crc = 0;
    std::uint32_t Size = 0;
    std::uint32_t HeaderOffset = 0;
  };
  // Starts an entry: its local header, with the checksum and sizes filled
  // in by FinishEntry once the bytes are written.
  bool BeginEntry(std::string_view name, std::uint64_t length);
  bool FinishEntry(std::uint32_t crc);
  bool Write(const void* bytes, std::size_t size);
  bool Fail(const std::string& why);

  int out_ = -1;
  std::unique_ptr<char[]> buffer_;  // the copy's, made at the first file
  std::uint64_t written_ = 0;
  std::uint16_t dosTime_ = 0;
  std::uint16_t dosDate_ = 0;
  std::vector<Entry> entries_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace velisto

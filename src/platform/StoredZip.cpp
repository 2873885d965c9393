/*
 * Streams a ZIP file to disk in one forward pass: each entry is a local header followed by its raw
 * bytes, and Close appends the directory that readers look entries up in. The one step back is the
 * checksum, patched into the header once the bytes have gone by. Open must come first, since it
 * sets the descriptor and the time stamped on each entry. The running byte count supplies every
 * header offset, and the first failure sticks, so later adds are refused and Close reports false.
 */
#include "platform/StoredZip.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

namespace velisto {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kVersionNeeded = 10;           // stored entries
// The high byte 3 (Unix) makes readers take the upper half of the external attributes as a file
// mode, which kFileAttributes puts there.
constexpr std::uint16_t kVersionMadeBy = 3 << 8 | 20;  // Unix, 2.0
constexpr std::uint32_t kFileAttributes = 0100644u << 16;
constexpr std::size_t kLocalHeaderSize = 30;
// The signature takes 4 bytes and the five 16-bit fields after it take 10, so the checksum starts
// at 14; this must match the order of the Puts in BeginEntry.
constexpr std::size_t kCrcOffsetInLocalHeader = 14;
constexpr std::size_t kCopyBuffer = 1 << 20;

// ZIP numbers are little-endian whatever the host: kLocalHeader, 0x04034b50, comes out as the
// bytes 50 4B 03 04.
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

StoredZipWriter::~StoredZipWriter() {
  if (out_ >= 0) close(out_);
}

// Keeps only the first reason, because later failures usually follow from it. Returns false so
// that callers can fail and return in one statement.
bool StoredZipWriter::Fail(const std::string& why) {
  if (!failed_) error_ = why;
  failed_ = true;
  return false;
}

bool StoredZipWriter::Open(const std::string& path, std::int64_t secondsSince1970) {
  // Not truncated when already empty (a staged file is): ext4 writes a file
  // truncated and then closed back at once, which costs the copy its speed.
  out_ = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  struct stat status {};
  if (out_ < 0 || fstat(out_, &status) != 0 || (status.st_size > 0 && ftruncate(out_, 0) != 0))
    return Fail("cannot create " + path + ": " + std::strerror(errno));
  // A DOS date holds 1980 to 2107.
  const std::time_t t =
      static_cast<std::time_t>(std::clamp<std::int64_t>(secondsSince1970, 315532800, 4354819198));
  std::tm utc = {};
  gmtime_r(&t, &utc);
  // DOS time has 5 bits for seconds and so counts in twos: 13:45:59 gives 13 << 11 | 45 << 5 | 29
  // = 28093, read back as 13:45:58.
  dosTime_ = static_cast<std::uint16_t>(utc.tm_hour << 11 | utc.tm_min << 5 | utc.tm_sec / 2);
  dosDate_ =
      static_cast<std::uint16_t>((utc.tm_year - 80) << 9 | (utc.tm_mon + 1) << 5 | utc.tm_mday);
  return true;
}

// Goes on after short writes and interrupted calls. written_ advances by what the system took, so
// it stays equal to the file position, which BeginEntry and Close record as offsets.
bool StoredZipWriter::Write(const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = write(out_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return Fail(std::string("cannot write the archive: ") +
                  std::strerror(n < 0 ? errno : ENOSPC));
    at += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool StoredZipWriter::BeginEntry(std::string_view name, std::uint64_t length) {
  if (failed_ || out_ < 0) return false;
  // Checked before anything is recorded or written. Sizes and offsets are 32-bit fields, so the
  // entry's end must fit too, not just its start.
  if (entries_.size() >= kMaxEntries || name.size() > 0xFFFF ||
      written_ + kLocalHeaderSize + name.size() + length > 0xFFFFFFFFu)
    return Fail("more than an archive without ZIP64 holds");
  // written_ is still the header's own offset here; after the Write below it would point at the
  // data.
  entries_.push_back({std::string(name), 0, static_cast<std::uint32_t>(length),
                      static_cast<std::uint32_t>(written_)});
  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersionNeeded);
  Put16(header, kUtf8Names);
  Put16(header, 0);  // stored
  Put16(header, dosTime_);
  Put16(header, dosDate_);
  Put32(header, 0);  // checksum, filled in when the bytes are written
  Put32(header, static_cast<std::uint32_t>(length));
  Put32(header, static_cast<std::uint32_t>(length));
  Put16(header, static_cast<std::uint16_t>(name.size()));
  Put16(header, 0);
  header += name;
  return Write(header.data(), header.size());
}

bool StoredZipWriter::FinishEntry(std::uint32_t crc) {
  Entry& entry = entries_.back();
  entry.Crc = crc;
  std::string bytes;
  Put32(bytes, crc);
  // pwrite leaves the file position alone, so the next entry still lands at the end. If the first
  // entry has a 5-byte name and 10 bytes of data, the second header starts at 45 and its checksum
  // at 59.
  const off_t at = static_cast<off_t>(entry.HeaderOffset + kCrcOffsetInLocalHeader);
  if (pwrite(out_, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size()))
    return Fail(std::string("cannot write the archive: ") + std::strerror(errno));
  return true;
}

bool StoredZipWriter::AddFromFile(std::string_view name, const std::string& sourcePath,
                                  std::int64_t offset, std::uint64_t length) {
  // The header already promises length bytes, so a source that ends early fails the whole archive
  // rather than leaving a short entry.
  if (!BeginEntry(name, length)) return false;
  const FdCloser source{open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC)};
  if (source.fd < 0) return Fail("cannot read " + sourcePath + ": " + std::strerror(errno));
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kCopyBuffer);
  char* const buffer = buffer_.get();
  std::uint32_t crc = 0;
  for (std::uint64_t done = 0; done < length;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBuffer, length - done));
    const ssize_t n = pread(source.fd, buffer, want, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return Fail("cannot read " + sourcePath + ": " +
                  (n < 0 ? std::strerror(errno) : "it ended early"));
    // The checksum so far is passed back in, so the pieces give the same result as one call over
    // all the bytes.
    crc = static_cast<std::uint32_t>(libdeflate_crc32(crc, buffer, static_cast<std::size_t>(n)));
    if (!Write(buffer, static_cast<std::size_t>(n))) return false;
    done += static_cast<std::uint64_t>(n);
  }
  return FinishEntry(crc);
}

bool StoredZipWriter::AddBytes(std::string_view name, std::string_view bytes) {
  return BeginEntry(name, bytes.size()) && Write(bytes.data(), bytes.size()) &&
         FinishEntry(static_cast<std::uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size())));
}

bool StoredZipWriter::Close() {
  if (out_ < 0) return Fail("no archive open");
  const std::uint64_t directoryStart = written_;
  std::string directory;
  for (const Entry& entry : entries_) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersionMadeBy);
    Put16(directory, kVersionNeeded);
    Put16(directory, kUtf8Names);
    Put16(directory, 0);
    Put16(directory, dosTime_);
    Put16(directory, dosDate_);
    Put32(directory, entry.Crc);
    Put32(directory, entry.Size);
    Put32(directory, entry.Size);
    Put16(directory, static_cast<std::uint16_t>(entry.Name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, kFileAttributes);
    Put32(directory, entry.HeaderOffset);
    directory += entry.Name;
  }
  // Taken before the end record joins the same string, as that record must not count itself.
  const std::uint64_t directorySize = directory.size();
  if (directoryStart + directorySize > 0xFFFFFFFFu)
    return Fail("more than an archive without ZIP64 holds");
  Put32(directory, kEndOfDirectory);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  Put16(directory, static_cast<std::uint16_t>(entries_.size()));
  Put16(directory, static_cast<std::uint16_t>(entries_.size()));
  Put32(directory, static_cast<std::uint32_t>(directorySize));
  Put32(directory, static_cast<std::uint32_t>(directoryStart));
  Put16(directory, 0);
  // After a failure no directory is written, but the descriptor is still closed.
  const bool whole = !failed_ && Write(directory.data(), directory.size());
  const bool closed = close(out_) == 0;
  // Keeps the destructor from closing the descriptor again, and makes a second Close fail.
  out_ = -1;
  if (whole && !closed)
    return Fail(std::string("cannot write the archive: ") + std::strerror(errno));
  return whole;
}

}  // namespace velisto

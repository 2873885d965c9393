#include "platform/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "platform/Charsets.h"
#include "platform/FastDeflate.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"
#include "platform/TempFiles.h"
#include "platform/ZipCallbacks.h"
#include "platform/ZipFileTarget.h"

namespace velisto {
namespace {

constexpr char kSpoolFolder[] = "VELISTO";
// Must be upper-case letters, or the cleanup cannot find the process id behind it:
// "SPL1234-ab12cd.tmp" belongs to process 1234.
constexpr char kSpoolPrefix[] = "SPL";
constexpr std::size_t kSpoolBuffer = 1u << 20;

// An empty ZIP archive: the end-of-central-directory record alone.
constexpr unsigned char kEmptyZip[22] = {0x50, 0x4B, 0x05, 0x06};

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

std::string SlashNames(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    // In UTF-8 a backslash byte is never part of a longer character, so replacing single bytes is
    // enough.
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace

// The bytes of an archive's added entries until it is written: in memory
// while they are few, then in a file of the private temporary folder, which
// is written a MiB at a time and read back with pread from its one
// descriptor (no file is opened per entry).
class ZipSpool {
 public:
  ZipSpool() = default;
  ZipSpool(const ZipSpool&) = delete;
  ZipSpool& operator=(const ZipSpool&) = delete;
  ~ZipSpool() {
    if (file_) std::fclose(file_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  std::uint64_t Size() const { return size_; }
  // False when the bytes could not be written (errno tells why).
  bool Append(const void* bytes, std::size_t size) {
    if (!file_ && held_.size() + size <= ZipArchive::kMostSpooledInMemory) {
      held_.append(static_cast<const char*>(bytes), size);
      size_ += size;
      return true;
    }
    if (!file_ && !Spill()) return false;
    if (std::fwrite(bytes, 1, size, file_) != size) return false;
    size_ += size;
    return true;
  }
  // What the file's buffer holds goes to the file before anything is read
  // back; false when it cannot.
  bool Flush() { return !file_ || std::fflush(file_) == 0; }
  // Reads n bytes at offset; false when they cannot be read (errno).
  bool ReadAt(std::uint64_t offset, char* data, std::uint64_t n) const {
    if (!file_) {
      if (offset + n > held_.size()) {
        errno = EIO;
        return false;
      }
      std::memcpy(data, held_.data() + offset, static_cast<std::size_t>(n));
      return true;
    }
    std::uint64_t got = 0;
    while (got < n) {
      const ssize_t read =
          pread(fileno(file_), data + got, n - got, static_cast<off_t>(offset + got));
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) {
        if (read == 0) errno = EIO;
        return false;
      }
      got += static_cast<std::uint64_t>(read);
    }
    return true;
  }

 private:
  // The file is made and takes what memory held.
  bool Spill() {
    path_ = CreateUniqueFile(PrivateFolder(SystemTempFolder(), kSpoolFolder), kSpoolPrefix);
    if (path_.empty()) return false;
    file_ = std::fopen(path_.c_str(), "w+b");
    if (!file_) return false;
    buffer_ = std::make_unique<char[]>(kSpoolBuffer);
    setvbuf(file_, buffer_.get(), _IOFBF, kSpoolBuffer);
    if (std::fwrite(held_.data(), 1, held_.size(), file_) != held_.size()) return false;
    held_ = std::string();
    return true;
  }

  std::string held_;  // the bytes, while there is no file
  std::string path_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // the file's stdio buffer
  std::uint64_t size_ = 0;
};

void ZipArchive::SpoolFree::operator()(ZipSpool* spool) const { delete spool; }

namespace {

// An entry's bytes in the spool.
struct SpoolPiece {
  const ZipSpool* spool = nullptr;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;  // bytes in the spool
  // Bytes handed out since the last open, counted from offset.
  std::uint64_t read = 0;
  // Set when the spooled bytes are a raw deflate stream made here: libzip
  // then copies them as they are.
  bool deflated = false;
  // The uncompressed size; like crc, it is reported only for a deflated piece.
  std::uint64_t contentSize = 0;
  std::uint32_t crc = 0;
  // Becomes the entry's modification time unless SetEntryTime has set another.
  std::time_t made = std::time(nullptr);
  zip_error_t error;
};

zip_int64_t HandleSpoolPiece(SpoolPiece* piece, void* data, zip_uint64_t length,
                             zip_source_cmd_t command) {
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // The archive flushed its spool before it began writing.
      piece->read = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::uint64_t wanted = std::min<std::uint64_t>(length, piece->size - piece->read);
      if (!piece->spool->ReadAt(piece->offset + piece->read, static_cast<char*>(data), wanted)) {
        zip_error_set(&piece->error, ZIP_ER_READ, errno);
        return -1;
      }
      piece->read += wanted;
      return static_cast<zip_int64_t>(wanted);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = piece->deflated ? piece->contentSize : piece->size;
      stat->comp_size = piece->size;
      stat->comp_method = piece->deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
      stat->encryption_method = ZIP_EM_NONE;
      stat->mtime = piece->made;
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                     ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
      if (piece->deflated) {
        stat->crc = piece->crc;
        stat->valid |= ZIP_STAT_CRC;
      }
      return sizeof(*stat);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&piece->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&piece->error);
      delete piece;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&piece->error, ZIP_ER_INVAL, 0);
      return -1;
  }
}

// Called by libzip: nothing thrown gets past here.
zip_int64_t ReadSpoolPiece(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* piece = static_cast<SpoolPiece*>(state);
  return GuardZipCallback(ZipCallback::SpoolPiece, command, &piece->error,
                          [&] { return HandleSpoolPiece(piece, data, length, command); });
}

// Whether libzip failed for want of memory: its own, zlib's inside it, or a
// callback's here. Takes what the callbacks on this thread caught.
bool OutOfMemoryIn(const zip_error_t* error) {
  ZipCallbackTrouble& trouble = ZipCallbackTroubleHere();
  const bool callback = trouble.OutOfMemory;
  trouble.OutOfMemory = false;
  const int code = error ? zip_error_code_zip(error) : ZIP_ER_OK;
  return callback || code == ZIP_ER_MEMORY ||
         (code == ZIP_ER_ZLIB && zip_error_code_system(error) == Z_MEM_ERROR);
}

bool OutOfMemoryIn(int code) { return OutOfMemoryIn(nullptr) || code == ZIP_ER_MEMORY; }

// Why libzip failed, for the user: what a callback threw, else libzip's text.
std::string ZipFailureText(zip_error_t* error) {
  std::exception_ptr thrown = std::exchange(ZipCallbackTroubleHere().Thrown, nullptr);
  if (thrown) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::exception& caught) {
      return caught.what();
    } catch (...) {
    }
  }
  return zip_error_strerror(error);
}

}  // namespace

// zlib's streaming deflate, for an entry that is never held whole.
struct ZipArchive::Streamed {
  z_stream Stream = {};
  // Set once deflateInit2 has succeeded; before that there is no zlib state to end and nothing may
  // be appended.
  bool Ready = false;
  std::uint64_t Start = 0;  // where its bytes begin in the spool
  std::uint64_t Size = 0;   // its deflated bytes so far
  std::uint64_t ContentSize = 0;
  std::uint32_t Crc = 0;
  ~Streamed() {
    if (Ready) deflateEnd(&Stream);
  }
};

// Defined here because Streamed is an incomplete type in the header, where unique_ptr could not
// delete it.
void ZipArchive::StreamedFree::operator()(Streamed* streamed) const { delete streamed; }

std::string FoldEntryName(std::string_view name) {
  // In UTF-8 no byte of a character beyond ASCII is an ASCII letter.
  std::string out;
  out.reserve(name.size());
  for (const char byte : name) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (c >= 0x80) {
      out += static_cast<char>(c);
    } else if (c == '\\') {
      out += '/';
    } else if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ZipArchive::~ZipArchive() { Close(); }  // Close never throws

namespace {

// libzip's text for one of its error codes.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text is copied, as zip_error_fini may free the one libzip returned.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

bool ZipArchive::Open(const std::string& path, Mode mode) {
  Close();
  error_.clear();
  outOfMemory_ = false;
  ZipCallbackTroubleHere() = {};
  int error = 0;
  bool outOfMemory = false;
  if (mode == Mode::ReadOnly) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
      outOfMemory = errno == ENOMEM;
      error_ = std::strerror(errno);
    } else {
      archive_ = zip_fdopen(fd, 0, &error);
      if (!archive_) {
        close(fd);
        outOfMemory = OutOfMemoryIn(error);
        error_ = ZipErrorText(error);
      }
    }
  } else if (mode == Mode::Create || mode == Mode::CreateInPlace) {
    zip_error_t why;
    zip_error_init(&why);
    zip_source_t* target = NewZipFileTarget(
        path, &why, mode == Mode::Create ? ZipTargetWrite::Beside : ZipTargetWrite::InPlace);
    archive_ = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &why) : nullptr;
    if (!archive_) {
      if (target) zip_source_free(target);
      outOfMemory = OutOfMemoryIn(&why);
      try {
        error_ = ZipFailureText(&why);
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      }
    }
    zip_error_fini(&why);
  } else {
    archive_ = zip_open(path.c_str(), 0, &error);
    if (!archive_) {
      outOfMemory = OutOfMemoryIn(error);
      error_ = ZipErrorText(error);
    }
  }
  path_ = path;
  created_ = mode == Mode::Create || mode == Mode::CreateInPlace;
  failed_ = false;
  entryTimeSet_ = false;
  namesIndexed_ = false;
  names_.clear();
  if (outOfMemory) {
    outOfMemory_ = true;
    throw std::bad_alloc();
  }
  return archive_ != nullptr;
}

std::int64_t ZipArchive::EntryCount() const {
  return archive_ ? zip_get_num_entries(archive_, 0) : 0;
}

std::string ZipArchive::EntryName(std::int64_t index) const {
  if (!archive_ || index < 0) return "";
  const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
  if (!raw) return "";
  if (IsAscii(raw)) return raw;
  // A name libzip leaves unchanged under the strict rule carries the UTF-8 flag.
  const char* strict = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_STRICT);
  if (strict && std::strcmp(strict, raw) == 0) return Recode(raw, kCodePageUtf8, kCodePageUtf8);
  return Recode(raw, nameCodePage_, kCodePageUtf8);
}

void ZipArchive::IndexNames() {
  names_.clear();
  const std::int64_t count = EntryCount();
  for (std::int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // emplace keeps the first index when several names fold alike: with "A.JPG" at 2 and "a.jpg"
    // at 5, a lookup finds 2. Deleted entries have no raw name and are left out.
    if (raw) names_.emplace(FoldEntryName(EntryName(i)), i);
  }
  namesIndexed_ = true;
}

std::int64_t ZipArchive::FindEntry(std::string_view name) {
  if (!archive_) return -1;
  if (!namesIndexed_) IndexNames();
  const auto it = names_.find(FoldEntryName(name));
  return it == names_.end() ? -1 : it->second;
}

bool ZipArchive::ExtractEntry(std::int64_t index, std::vector<std::uint8_t>& out,
                              std::size_t maxSize, bool* tooLarge) const {
  out.clear();
  if (tooLarge) *tooLarge = false;
  if (!archive_ || index < 0) return false;
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &info) != 0) {
    if (OutOfMemoryIn(zip_get_error(archive_))) throw std::bad_alloc();
    return false;
  }
  if ((info.valid & ZIP_STAT_SIZE) && info.size > maxSize) {
    if (tooLarge) *tooLarge = true;
    return false;
  }

  struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
  };
  const std::unique_ptr<zip_file_t, FileClose> opened(
      zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
  zip_file_t* const file = opened.get();
  if (!file) {
    if (OutOfMemoryIn(zip_get_error(archive_))) throw std::bad_alloc();
    return false;
  }
  const std::size_t expected = (info.valid & ZIP_STAT_SIZE) ? info.size : 0;
  out.resize(expected);
  std::size_t got = 0;
  bool ok = true;
  // Read one byte past the declared size: a lying header must not get more in.
  for (;;) {
    if (got == out.size()) {
      if (out.size() > maxSize) {
        ok = false;
        break;
      }
      out.resize(out.size() + (out.size() < 65536 ? 65536 : out.size() / 2));
    }
    const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n < 0) {
      if (OutOfMemoryIn(zip_file_get_error(file))) throw std::bad_alloc();
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxSize && tooLarge) *tooLarge = true;
  if (!ok || got > maxSize) {
    out.clear();
    return false;
  }
  out.resize(got);
  return true;
}

bool ZipArchive::DeleteEntry(std::int64_t index) {
  const FailOnThrow guard{*this};
  if (!archive_ || index < 0) return false;
  if (zip_delete(archive_, static_cast<zip_uint64_t>(index)) != 0) return false;
  namesIndexed_ = false;
  return true;
}

bool ZipArchive::Spool(const void* bytes, std::size_t size, std::uint64_t& offset) {
  if (!spool_) spool_.reset(new ZipSpool);
  offset = spool_->Size();
  return spool_->Append(bytes, size);
}

void ZipArchive::DropSpool() { spool_.reset(); }

void ZipArchive::Deflate(const void* bytes, std::size_t size, Deflated& out, Effort effort) {
  DeflateWhole(bytes, size, out, effort == Effort::Quick);
}

bool ZipArchive::AddEntry(std::string_view name, const void* bytes, std::size_t size,
                          Compression compression, const Deflated* ahead) {
  const FailOnThrow guard{*this};
  if (!archive_) return false;
  if (size == 0) {
    zip_source_t* source = zip_source_buffer(archive_, nullptr, 0, 0);
    if (!source) return FailInZip();
    return AddSource(name, source, compression);
  }
  // A large entry is deflated as it is spooled, never needing room for all
  // of its output at once.
  if (compression == Compression::Deflate && size > kMostDeflatedWhole &&
      !(ahead && ahead->Ok && ahead->ContentSize == size))
    return StartStreamedEntry() && AppendStreamed(bytes, size) && EndStreamedEntry(name);
  // Deflated entries are deflated here (unless that was done ahead), so the
  // spool holds them small.
  thread_local Deflated here;
  const Deflated* deflated = nullptr;
  if (compression == Compression::Deflate) {
    if (ahead && ahead->Ok && ahead->ContentSize == size) {
      deflated = ahead;
    } else {
      Deflate(bytes, size, here, effort_);
      if (here.Ok) deflated = &here;
    }
  }
  std::uint64_t offset;
  if (!(deflated ? Spool(deflated->Bytes.data(), deflated->Bytes.size(), offset)
                 : Spool(bytes, size, offset)))
    return Fail("cannot write the temporary folder: " + std::string(std::strerror(errno)));
  if (!deflated) return AddSpooled(name, {offset, size}, compression);
  return AddSpooled(name, {offset, deflated->Bytes.size(), true, size, deflated->Crc}, compression);
}

bool ZipArchive::AddSpooled(std::string_view name, const SpooledBytes& spooled,
                            Compression compression) {
  auto* piece = new SpoolPiece;
  piece->spool = spool_.get();
  piece->offset = spooled.Offset;
  piece->size = spooled.Size;
  piece->deflated = spooled.Deflated;
  piece->contentSize = spooled.ContentSize;
  piece->crc = spooled.Crc;
  zip_error_init(&piece->error);
  ZipCallbackTroubleHere() = {};
  zip_source_t* source = zip_source_function(archive_, ReadSpoolPiece, piece);
  if (!source) {
    zip_error_fini(&piece->error);
    delete piece;
    return FailInZip();
  }
  return AddSource(name, source, compression);
}

bool ZipArchive::AddSource(std::string_view name, zip_source_t* source, Compression compression) {
  const std::string stored = SlashNames(name);
  // A second entry of the same name replaces the first, as a file would.
  const zip_int64_t index =
      zip_file_add(archive_, stored.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return FailInZip();
  }
  zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                           compression == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                           compression == Compression::Store ? 0 : kDeflateLevel);
  if (entryTimeSet_ && zip_file_set_dostime(archive_, static_cast<zip_uint64_t>(index),
                                            entryDosTime_, entryDosDate_, 0) != 0)
    return FailInZip();
  if (namesIndexed_) names_.emplace(FoldEntryName(EntryName(index)), index);
  return true;
}

bool ZipArchive::StartStreamedEntry() {
  const FailOnThrow guard{*this};
  if (!archive_) return false;
  streamed_.reset(new Streamed);
  const int status = deflateInit2(&streamed_->Stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8,
                                  Z_DEFAULT_STRATEGY);
  if (status == Z_MEM_ERROR) FailForMemory();
  if (status != Z_OK) return Fail("cannot start deflating an entry");
  streamed_->Ready = true;
  streamed_->Start = spool_ ? spool_->Size() : 0;
  return true;
}

// Feeds one piece to zlib and spools whatever comes out, 64 KiB at a time. With Z_FINISH it runs
// until the stream has ended.
bool ZipArchive::DeflateStreamed(const void* bytes, std::size_t size, int flush) {
  z_stream& z = streamed_->Stream;
  z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  z.avail_in = static_cast<uInt>(size);
  unsigned char out[1 << 16];
  for (;;) {
    z.next_out = out;
    z.avail_out = sizeof out;
    const int status = deflate(&z, flush);
    // Z_BUF_ERROR only says that no progress was possible. It comes up when the last call used all
    // input and filled the output exactly, so that one more round finds nothing to do.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
      return Fail("cannot deflate an entry");
    const std::size_t made = sizeof out - z.avail_out;
    std::uint64_t offset;
    if (made > 0 && !Spool(out, made, offset))
      return Fail("cannot write the temporary folder: " + std::string(std::strerror(errno)));
    streamed_->Size += made;
    // Without Z_FINISH, room left in the output shows that zlib has no more to give for now. A
    // full output may hide more, so the loop goes round again.
    if (flush == Z_FINISH ? status == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0)
      return true;
  }
}

bool ZipArchive::AppendStreamed(const void* bytes, std::size_t size) {
  const FailOnThrow guard{*this};
  if (!streamed_ || !streamed_->Ready) return false;
  streamed_->ContentSize += size;
  streamed_->Crc =
      static_cast<std::uint32_t>(crc32_z(streamed_->Crc, static_cast<const Bytef*>(bytes), size));
  // zlib takes at most 4 GiB a call.
  const auto* at = static_cast<const char*>(bytes);
  constexpr std::size_t kMostACall = std::size_t{1} << 30;
  for (std::size_t done = 0; done < size; done += kMostACall) {
    if (!DeflateStreamed(at + done, std::min(kMostACall, size - done), Z_NO_FLUSH)) return false;
  }
  return true;
}

bool ZipArchive::EndStreamedEntry(std::string_view name) {
  const FailOnThrow guard{*this};
  if (!streamed_ || !streamed_->Ready) return false;
  const bool finished = DeflateStreamed(nullptr, 0, Z_FINISH);
  const std::unique_ptr<Streamed, StreamedFree> done = std::move(streamed_);
  if (!finished) return false;
  // An entry of no bytes at all is stored as such.
  if (done->ContentSize == 0) return AddEntry(name, nullptr, 0, Compression::Deflate);
  return AddSpooled(name, {done->Start, done->Size, true, done->ContentSize, done->Crc},
                    Compression::Deflate);
}

void ZipArchive::SetEntryTime(std::int64_t secondsSince1970) {
  // The range a DOS date holds: 1980-01-01 00:00:00 to 2107-12-31 23:59:58 UTC.
  constexpr std::int64_t kFirst = 315532800;
  constexpr std::int64_t kLast = 4354819198;
  const std::time_t t = static_cast<std::time_t>(std::clamp(secondsSince1970, kFirst, kLast));
  std::tm utc = {};
  gmtime_r(&t, &utc);
  // Seconds are held in steps of two: 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 28079, and 13:45:31
  // gives the same.
  entryDosTime_ =
      static_cast<std::uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
  // tm_year counts from 1900 and the DOS year from 1980, hence the 80. 2024-03-05 gives 44 << 9 |
  // 3 << 5 | 5 = 22629.
  entryDosDate_ =
      static_cast<std::uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
  entryTimeSet_ = true;
}

bool ZipArchive::Fail(const std::string& why) {
  const bool first = !failed_;
  failed_ = true;
  if (first) error_ = why;
  return false;
}

void ZipArchive::FailForMemory() {
  if (!failed_) error_ = "out of memory";
  failed_ = outOfMemory_ = true;
  throw std::bad_alloc();
}

bool ZipArchive::FailInZip() {
  zip_error_t* error = zip_get_error(archive_);
  if (OutOfMemoryIn(error)) FailForMemory();
  return Fail(ZipFailureText(error));
}

ZipArchive::FailOnThrow::~FailOnThrow() {
  if (std::uncaught_exceptions() > exceptions) archive.failed_ = true;
}

bool ZipArchive::Close() noexcept {
  if (!archive_) return true;
  try {
    return CloseArchive();
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  } catch (...) {
  }
  // Whatever was thrown came before libzip freed the archive, or after the
  // archive was let go of: what is open is dropped.
  Discard();
  if (outOfMemory_) error_.assign("out of memory");
  return false;
}

bool ZipArchive::CloseArchive() {
  if (failed_) {
    // An archive that lacks an entry it was given is never written.
    Discard();
    return false;
  }
  if (spool_ && !spool_->Flush()) {
    const int error = errno;
    Discard();
    outOfMemory_ = error == ENOMEM;
    error_ = "cannot write the temporary folder: " + std::string(std::strerror(error));
    return false;
  }
  const bool empty = created_ && zip_get_num_entries(archive_, 0) == 0;
  ZipCallbackTroubleHere() = {};
  if (zip_close(archive_) != 0) {
    // Still open: told why, then dropped (also when the telling throws).
    zip_error_t* error = zip_get_error(archive_);
    outOfMemory_ = OutOfMemoryIn(error);
    error_ = outOfMemory_ ? "out of memory" : ZipFailureText(error);
    Discard();
    return false;
  }
  archive_ = nullptr;  // freed by zip_close
  DropSpool();
  names_.clear();
  namesIndexed_ = false;
  if (empty) {
    // libzip writes no file for an archive without entries; an empty book
    // still gets a valid archive.
    if (ReplaceFile(path_,
                    {std::string_view(reinterpret_cast<const char*>(kEmptyZip), sizeof kEmptyZip)}))
      return true;
    outOfMemory_ = errno == ENOMEM;
    error_ = std::strerror(errno);
    return false;
  }
  return true;
}

void ZipArchive::Discard() noexcept {
  if (archive_) zip_discard(archive_);
  archive_ = nullptr;
  failed_ = false;
  DropSpool();
  names_.clear();
  namesIndexed_ = false;
}

}  // namespace velisto

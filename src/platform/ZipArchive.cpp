/*
 * Reads, creates and changes ZIP archives through libzip, which pulls in the data of added entries
 * only when the archive is closed. Added bytes are therefore appended to one spool file, usually
 * deflated already, and libzip gets a source that knows the offset and size of its piece there.
 * The spool has to outlive zip_close and is dropped after it. A failed add sets a flag that stays
 * set, and closing then discards all changes. Lookups use an index of folded names, built on first
 * use and thrown away when an entry is deleted.
 */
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
#include <limits>
#include <memory>

#include "platform/Charsets.h"
#include "platform/FastDeflate.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"
#include "platform/TempFiles.h"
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

// An entry's bytes in the spool file, read with pread from the spool's one
// descriptor: no file is opened per entry.
struct SpoolPiece {
  // Used only to flush what is still buffered; the reads go through fd.
  std::FILE* spool = nullptr;
  int fd = -1;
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

// The callback through which libzip reads a SpoolPiece. A failing command returns -1 and leaves
// its reason in piece->error, which libzip then asks for with ZIP_SOURCE_ERROR. The piece belongs
// to the libzip source and is deleted by ZIP_SOURCE_FREE.
zip_int64_t ReadSpoolPiece(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* piece = static_cast<SpoolPiece*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // The spool is written through a buffer: what it holds goes to the
      // file before any piece is read back.
      if (std::fflush(piece->spool) != 0) {
        zip_error_set(&piece->error, ZIP_ER_WRITE, errno);
        return -1;
      }
      // Each open starts again at the piece's first byte.
      piece->read = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Stops at the end of the piece, since the next entry's bytes follow directly in the spool.
      // Once all is read, wanted is 0 and the returned 0 tells libzip that the data has ended.
      const std::uint64_t wanted = std::min<std::uint64_t>(length, piece->size - piece->read);
      std::uint64_t got = 0;
      while (got < wanted) {
        // pread takes its own position, so the position at which the stdio stream appends does not
        // move.
        const ssize_t n = pread(piece->fd, static_cast<char*>(data) + got, wanted - got,
                                static_cast<off_t>(piece->offset + piece->read + got));
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 means the spool is shorter than the piece. errno is not set then, so EIO
        // stands in for it.
        if (n <= 0) {
          zip_error_set(&piece->error, ZIP_ER_READ, n < 0 ? errno : EIO);
          return -1;
        }
        got += static_cast<std::uint64_t>(n);
      }
      piece->read += got;
      return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = piece->deflated ? piece->contentSize : piece->size;
      stat->comp_size = piece->size;
      // A raw piece is announced as stored, so libzip compresses it itself when the entry is to be
      // deflated.
      stat->comp_method = piece->deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
      stat->encryption_method = ZIP_EM_NONE;
      stat->mtime = piece->made;
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                     ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
      // The ZIP checksum covers the uncompressed content, which libzip does not see in a piece
      // that is already deflated, so it must be supplied. For a raw piece libzip computes it.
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
  const bool utf8 = TextsHeldAsUtf8();
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      out += static_cast<char>(c);
      // Outside UTF-8 the second byte of a double-byte character can look like ASCII. The pair
      // 0x81 0x5C is copied whole; without this its second byte would be taken for a backslash and
      // become "/". A lone lead byte at the end is kept as it is.
      if (!utf8 && i + 1 < name.size()) out += name[++i];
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

ZipArchive::~ZipArchive() { Close(); }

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
  // An archive still open is written out first; its error text does not carry over to the new one.
  Close();
  error_.clear();
  int error = 0;
  if (mode == Mode::ReadOnly) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
      error_ = std::strerror(errno);
    } else {
      archive_ = zip_fdopen(fd, 0, &error);
      if (!archive_) {
        // zip_fdopen takes over the descriptor only when it succeeds.
        close(fd);
        error_ = ZipErrorText(error);
      }
    }
  } else if (mode == Mode::Create) {
    zip_error_t why;
    zip_error_init(&why);
    zip_source_t* target = NewZipFileTarget(path, &why);
    // ZIP_TRUNCATE starts from an empty archive, whatever the target holds. The source passes to
    // the archive only on success, hence the zip_source_free below.
    archive_ = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &why) : nullptr;
    if (!archive_) {
      if (target) zip_source_free(target);
      error_ = zip_error_strerror(&why);
    }
    zip_error_fini(&why);
  } else {
    archive_ = zip_open(path.c_str(), 0, &error);
    if (!archive_) error_ = ZipErrorText(error);
  }
  // Kept for Close, which writes an archive without entries to this path itself.
  path_ = path;
  created_ = mode == Mode::Create;
  failed_ = false;
  entryTimeSet_ = false;
  namesIndexed_ = false;
  names_.clear();
  return archive_ != nullptr;
}

std::int64_t ZipArchive::EntryCount() const {
  return archive_ ? zip_get_num_entries(archive_, 0) : 0;
}

std::string ZipArchive::EntryName(std::int64_t index) const {
  if (!archive_ || index < 0) return "";
  // The raw form gives the bytes as stored, and null for a deleted entry.
  const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
  if (!raw) return "";
  // ASCII bytes mean the same in each encoding considered here, so no conversion is needed.
  if (IsAscii(raw)) return raw;
  // A name libzip leaves unchanged under the strict rule carries the UTF-8 flag.
  const char* strict = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_STRICT);
  // The strict rule converts an unflagged name from CP437, which changes its non-ASCII bytes.
  // Equal texts therefore mean that the name was already UTF-8.
  if (strict && std::strcmp(strict, raw) == 0)
    return Recode(raw, kCodePageUtf8, kCodePageAnsi);
  // Texts held as UTF-8 take an old maker's name from its code page.
  if (AnsiCodePage() != SourceCodePage())
    return Recode(raw, SourceCodePage(), kCodePageAnsi);
  // The stored code page and the ANSI code page are the same here.
  return raw;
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
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &info) != 0) return false;
  // Refuses by the declared size before anything is allocated. A header without a size gets past
  // this and is caught by the count of bytes read.
  if ((info.valid & ZIP_STAT_SIZE) && info.size > maxSize) {
    if (tooLarge) *tooLarge = true;
    return false;
  }

  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file) return false;
  const std::size_t expected = (info.valid & ZIP_STAT_SIZE) ? info.size : 0;
  out.resize(expected);
  std::size_t got = 0;
  bool ok = true;
  // Read one byte past the declared size: a lying header must not get more in.
  for (;;) {
    // With 100 bytes declared, the buffer is full after 100 and grows to 65,636; the next read
    // then returns 0 and the final resize cuts it back to 100. A full buffer already larger than
    // maxSize ends the loop, which bounds how far it can grow.
    if (got == out.size()) {
      if (out.size() > maxSize) {
        ok = false;
        break;
      }
      out.resize(out.size() + (out.size() < 65536 ? 65536 : out.size() / 2));
    }
    // Reading on until 0 also lets libzip compare the checksum at the end of the data; a mismatch
    // comes back as a negative result.
    const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  zip_fclose(file);
  // Also catches data that ended inside the buffer's spare room but beyond the limit.
  if (got > maxSize && tooLarge) *tooLarge = true;
  if (!ok || got > maxSize) {
    out.clear();
    return false;
  }
  out.resize(got);
  return true;
}

bool ZipArchive::DeleteEntry(std::int64_t index) {
  if (!archive_ || index < 0) return false;
  if (zip_delete(archive_, static_cast<zip_uint64_t>(index)) != 0) return false;
  // The index is rebuilt, not edited, because a later entry may have the same folded name and must
  // now be found.
  namesIndexed_ = false;
  return true;
}

// Appends the bytes to the spool, creating it at the first call, and sets offset to where they
// begin.
bool ZipArchive::Spool(const void* bytes, std::size_t size, std::uint64_t& offset) {
  if (!spool_) {
    spoolPath_ = CreateUniqueFile(PrivateFolder(SystemTempFolder(), kSpoolFolder), kSpoolPrefix);
    if (spoolPath_.empty()) return false;
    spool_ = std::fopen(spoolPath_.c_str(), "w+b");  // read back by the entries' sources
    if (!spool_) {
      DropSpool();
      return false;
    }
    // Written a MiB at a time, not an entry at a time; flushed before an
    // entry's source reads it back.
    spoolBuffer_ = std::make_unique<char[]>(kSpoolBuffer);
    // The buffer has to be set before the stream's first read or write.
    setvbuf(spool_, spoolBuffer_.get(), _IOFBF, kSpoolBuffer);
  }
  offset = spoolSize_;
  // After a short write spoolSize_ no longer matches the file. Both callers answer with Fail, so
  // an archive with such offsets is never written.
  if (std::fwrite(bytes, 1, size, spool_) != size) return false;
  spoolSize_ += size;
  return true;
}

void ZipArchive::DropSpool() {
  // Closing flushes through spoolBuffer_, so the buffer may only be released afterwards.
  if (spool_) std::fclose(spool_);
  spool_ = nullptr;
  spoolBuffer_.reset();
  if (!spoolPath_.empty()) unlink(spoolPath_.c_str());
  spoolPath_.clear();
  spoolSize_ = 0;
}

void ZipArchive::Deflate(const void* bytes, std::size_t size, Deflated& out) {
  DeflateWhole(bytes, size, out);
}

bool ZipArchive::AddEntry(std::string_view name, const void* bytes, std::size_t size,
                          Compression compression, const Deflated* ahead) {
  if (!archive_) return false;
  if (size == 0) {
    // An empty entry needs no spool space; a source over zero bytes will do.
    zip_source_t* source = zip_source_buffer(archive_, nullptr, 0, 0);
    if (!source) return Fail(zip_strerror(archive_));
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
  // Stays null for a stored entry and when deflating failed. The bytes are then spooled raw, and
  // in the second case libzip deflates them on closing.
  const Deflated* deflated = nullptr;
  if (compression == Compression::Deflate) {
    // A result that failed, or was made from content of another length, is passed over and the
    // bytes are deflated again.
    if (ahead && ahead->Ok && ahead->ContentSize == size) {
      deflated = ahead;
    } else {
      Deflate(bytes, size, here);
      if (here.Ok) deflated = &here;
    }
  }
  std::uint64_t offset;
  if (!(deflated ? Spool(deflated->Bytes.data(), deflated->Bytes.size(), offset)
                 : Spool(bytes, size, offset)))
    return Fail("cannot write the temporary folder: " + std::string(std::strerror(errno)));
  if (!deflated) return AddSpooled(name, {offset, size}, compression);
  // For 1,000 bytes deflated to 300, Size is 300 and ContentSize is 1,000.
  return AddSpooled(name, {offset, deflated->Bytes.size(), true, size, deflated->Crc}, compression);
}

bool ZipArchive::AddSpooled(std::string_view name, const SpooledBytes& spooled,
                            Compression compression) {
  auto* piece = new SpoolPiece;
  piece->spool = spool_;
  piece->fd = fileno(spool_);
  piece->offset = spooled.Offset;
  piece->size = spooled.Size;
  piece->deflated = spooled.Deflated;
  piece->contentSize = spooled.ContentSize;
  piece->crc = spooled.Crc;
  zip_error_init(&piece->error);
  zip_source_t* source = zip_source_function(archive_, ReadSpoolPiece, piece);
  // Without a source libzip will never send ZIP_SOURCE_FREE, so the piece is released here.
  if (!source) {
    zip_error_fini(&piece->error);
    delete piece;
    return Fail(zip_strerror(archive_));
  }
  return AddSource(name, source, compression);
}

// Takes over the source: the archive owns it once it is added, and on failure it is freed here.
bool ZipArchive::AddSource(std::string_view name, zip_source_t* source, Compression compression) {
  const std::string stored = SlashNames(name);
  // A second entry of the same name replaces the first, as a file would.
  const zip_int64_t index =
      zip_file_add(archive_, stored.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    const std::string why = zip_strerror(archive_);
    zip_source_free(source);
    return Fail(why);
  }
  // The level matters only for bytes that libzip deflates itself; a piece deflated already is
  // copied.
  zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                           compression == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                           compression == Compression::Store ? 0 : kDeflateLevel);
  if (entryTimeSet_ && zip_file_set_dostime(archive_, static_cast<zip_uint64_t>(index),
                                            entryDosTime_, entryDosDate_, 0) != 0)
    return Fail(zip_strerror(archive_));
  // Keeps a built index current. An overwritten entry keeps its slot, and emplace leaves a key
  // that is already there alone.
  if (namesIndexed_) names_.emplace(FoldEntryName(EntryName(index)), index);
  return true;
}

bool ZipArchive::StartStreamedEntry() {
  if (!archive_) return false;
  streamed_.reset(new Streamed);
  // Negative window bits give raw deflate without zlib's header and trailer, as ZIP requires.
  if (deflateInit2(&streamed_->Stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    return Fail("cannot start deflating an entry");
  streamed_->Ready = true;
  // The entry is described by one start and one size, so its pieces must lie together in the
  // spool. Another entry added in between would end up inside it.
  streamed_->Start = spoolSize_;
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
  if (!streamed_ || !streamed_->Ready) return false;
  // Size and checksum are taken from the uncompressed bytes, since the ZIP headers need both.
  streamed_->ContentSize += size;
  streamed_->Crc = static_cast<std::uint32_t>(
      crc32_z(streamed_->Crc, static_cast<const Bytef*>(bytes), size));
  // zlib takes at most 4 GiB a call.
  const auto* at = static_cast<const char*>(bytes);
  constexpr std::size_t kMostACall = std::size_t{1} << 30;
  // 2.5 GiB go in as pieces of 1, 1 and 0.5 GiB; zero bytes make no call at all.
  for (std::size_t done = 0; done < size; done += kMostACall) {
    if (!DeflateStreamed(at + done, std::min(kMostACall, size - done), Z_NO_FLUSH)) return false;
  }
  return true;
}

bool ZipArchive::EndStreamedEntry(std::string_view name) {
  if (!streamed_ || !streamed_->Ready) return false;
  const bool finished = DeflateStreamed(nullptr, 0, Z_FINISH);
  // Taken out of streamed_ first, so that no streamed entry is left under way on any return below
  // and zlib's state is freed at the end. If there was no content, the few bytes zlib made for it
  // stay in the spool without an entry.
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
  // Only the first failure is kept, as later ones are often just its consequences.
  if (!failed_) error_ = why;
  failed_ = true;
  return false;
}

bool ZipArchive::Close() {
  if (!archive_) return true;
  if (failed_) {
    // An archive that lacks an entry it was given is never written.
    const std::string why = error_;
    Discard();
    error_ = why;
    return false;
  }
  // Flushing here reports a full temporary folder in its own words before libzip starts on the
  // target.
  if (spool_ && std::fflush(spool_) != 0) {
    const std::string why = "cannot write the temporary folder: " + std::string(std::strerror(errno));
    Discard();
    error_ = why;
    return false;
  }
  // Has to be asked before zip_close, which frees the archive when it succeeds.
  const bool empty = created_ && zip_get_num_entries(archive_, 0) == 0;
  const bool closed = zip_close(archive_) == 0;
  // A failed zip_close leaves the archive allocated, so its error can still be read and it has to
  // be discarded.
  if (!closed) {
    error_ = zip_strerror(archive_);
    zip_discard(archive_);
  }
  archive_ = nullptr;
  DropSpool();
  names_.clear();
  namesIndexed_ = false;
  if (closed && empty) {
    // libzip writes no file for an archive without entries; an empty book
    // still gets a valid archive.
    if (ReplaceFile(path_,
                    {std::string_view(reinterpret_cast<const char*>(kEmptyZip), sizeof kEmptyZip)}))
      return true;
    error_ = std::strerror(errno);
    return false;
  }
  return closed;
}

void ZipArchive::Discard() {
  // Frees the entries' sources as well, before the spool they point to is closed. error_ is left
  // alone, so the reason for a failure can still be read.
  if (archive_) zip_discard(archive_);
  archive_ = nullptr;
  failed_ = false;
  DropSpool();
  names_.clear();
  namesIndexed_ = false;
}

}  // namespace velisto

#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velisto {

class ZipSpool;

// A ZIP archive opened for reading, created, or opened for changing, over
// libzip. Changes reach the disk only in Close(). Until then the bytes of
// added entries wait in memory while they are few (kMostSpooledInMemory),
// then in a spool file in the private temporary folder, so a whole book is
// never held twice.
//
// Entry names: callers may write "\\" for "/", and lookups ignore the case
// of ASCII letters. Names are compared as bytes in the ANSI code page: a name
// flagged UTF-8 in the archive is converted first, any other name is taken as
// stored (old makers wrote GBK without the flag), never through CP437; while
// texts are held as UTF-8, such a name is decoded from the source code page.
//
// Memory running out (in libzip, in zlib within it, in the callbacks it
// makes into this code, or in this code) throws std::bad_alloc from Open, the
// entries' calls and ExtractEntry, as any allocation does; an archive being
// written is then never written, as when an entry could not be added. Close,
// Discard and the destructor never throw: Close returns false, and
// OutOfMemory() says so. No exception ever passes through libzip.
class ZipArchive {
 public:
  // CreateInPlace writes a new archive straight into the file at path,
  // which is the caller's alone (a staged file, empty or not there): an
  // archive that is not written leaves it empty, or not there.
  enum class Mode { Create, CreateInPlace, ReadOnly, ReadWrite };
  enum class Compression { Store, Deflate };
  // How hard an entry deflated whole (by libdeflate) is worked: Small makes
  // it no larger than zlib's default level would, give or take 1%; Quick
  // makes it at the fastest level, some 3 to 6% larger, in about 60% of the
  // time.
  enum class Effort { Small, Quick };
  // zlib's level for entries deflated as they come (StartStreamedEntry), and
  // for one libzip deflates itself when deflating ahead failed.
  static constexpr int kDeflateLevel = 6;
  // The largest entry deflated whole with libdeflate, which needs room for
  // all of its output at once; a larger one goes through zlib's streaming
  // deflate in constant memory.
  static constexpr std::size_t kMostDeflatedWhole = 4u << 20;
  // The added entries' bytes held in memory before they go to a spool file:
  // a small book's archive never makes one.
  static constexpr std::size_t kMostSpooledInMemory = 256u << 10;

  ZipArchive() = default;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  // Closes an archive still open, writing its changes; never throws.
  ~ZipArchive();

  // path is UTF-8. Create replaces an existing file at Close(). ReadOnly
  // opens only a regular file: a FIFO or a device is refused, not waited on.
  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return archive_ != nullptr; }

  // Number of entry slots (deleted ones included); indexes run below it.
  std::int64_t EntryCount() const;
  // The index of the entry called name, or -1.
  std::int64_t FindEntry(std::string_view name);
  // The entry's name in UTF-8: as stored when the archive marks it UTF-8 or
  // it is ASCII, otherwise read in the name code page; "" for a deleted entry.
  std::string EntryName(std::int64_t index) const;
  // The code page of names not marked UTF-8 (0: the process's ANSI one);
  // set before Open.
  void SetNameCodePage(int codePage) { nameCodePage_ = codePage; }
  // Reads the entry's uncompressed bytes into out; false when it cannot be
  // read whole or holds more than maxSize bytes (then *tooLarge, when given,
  // is set: by its header's size or by what it inflates to).
  bool ExtractEntry(std::int64_t index, std::vector<std::uint8_t>& out, std::size_t maxSize,
                    bool* tooLarge = nullptr) const;
  bool DeleteEntry(std::int64_t index);
  // A deflated entry's bytes compressed ahead of AddEntry, on any thread, so
  // that several threads can share the compressing of one archive (entries
  // of up to kMostDeflatedWhole bytes).
  struct Deflated {
    std::string Bytes;  // raw deflate
    std::size_t ContentSize = 0;
    std::uint32_t Crc = 0;
    bool Ok = false;  // false: compressing failed, AddEntry compresses again
  };
  // Fills out (reusing its buffer) with the deflated bytes.
  static void Deflate(const void* bytes, std::size_t size, Deflated& out, Effort effort);
  // The effort of the entries AddEntry deflates itself from now on (Small
  // until set). Entries deflated ahead come with their own.
  void SetDeflateEffort(Effort effort) { effort_ = effort; }

  // Adds a new entry from a copy of the bytes; name is UTF-8. A deflated
  // entry may come with the bytes Deflate made of it.
  bool AddEntry(std::string_view name, const void* bytes, std::size_t size, Compression compression,
                const Deflated* deflated = nullptr);
  // An entry deflated as its bytes come (with zlib, at kDeflateLevel), for
  // one too large to hold whole: StartStreamedEntry, AppendStreamed for each
  // piece, EndStreamedEntry with its name. No other entry is added in
  // between. False when it failed (ErrorText says why; the archive is then
  // not written).
  bool StartStreamedEntry();
  bool AppendStreamed(const void* bytes, std::size_t size);
  bool EndStreamedEntry(std::string_view name);

  // Entries added after this call, until the next Open, carry this
  // modification time (seconds since 1970 UTC) instead of the time they were
  // added. It is stored as its UTC date and time, so that the same entries
  // make the same bytes in any time zone; times before 1980, which a ZIP
  // cannot hold, are stored as 1980-01-01 00:00:00.
  void SetEntryTime(std::int64_t secondsSince1970);

  // Writes the changes and closes; false when the archive could not be
  // written whole, and then nothing is written: the file on disk stays as it
  // was. An archive in which an entry could not be added is not written
  // either. An archive created without entries is written as an empty ZIP.
  bool Close() noexcept;
  // Closes without writing any change.
  void Discard() noexcept;
  // Why the last Open, AddEntry or Close failed, for the user (UTF-8).
  const std::string& ErrorText() const { return error_; }
  // Whether that was memory running out (then ErrorText is "out of memory").
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  void IndexNames();
  bool Spool(const void* bytes, std::size_t size, std::uint64_t& offset);
  // Bytes in the spool that make an entry: as they are, or raw deflate.
  struct SpooledBytes {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
    bool Deflated = false;
    std::uint64_t ContentSize = 0;
    std::uint32_t Crc = 0;
  };
  bool AddSpooled(std::string_view name, const SpooledBytes& spooled, Compression compression);
  bool AddSource(std::string_view name, zip_source_t* source, Compression compression);
  struct Streamed;
  struct StreamedFree {
    void operator()(Streamed* streamed) const;
  };
  bool DeflateStreamed(const void* bytes, std::size_t size, int flush);
  void DropSpool();
  bool CloseArchive();
  // Records why an entry could not be added: libzip's text, or errno's.
  bool Fail(const std::string& why);
  // Fail for the archive's libzip error; memory running out throws.
  bool FailInZip();
  [[noreturn]] void FailForMemory();
  // Fails the archive when the call it guards throws.
  struct FailOnThrow {
    ZipArchive& archive;
    int exceptions = std::uncaught_exceptions();
    ~FailOnThrow();
  };

  zip_t* archive_ = nullptr;
  std::string path_;
  int nameCodePage_ = 0;
  Effort effort_ = Effort::Small;
  bool created_ = false;
  bool failed_ = false;  // an entry could not be added
  std::string error_;
  bool outOfMemory_ = false;
  bool namesIndexed_ = false;
  std::unordered_map<std::string, std::int64_t> names_;  // folded name -> first index
  bool entryTimeSet_ = false;
  std::uint16_t entryDosTime_ = 0, entryDosDate_ = 0;
  struct SpoolFree {
    void operator()(ZipSpool* spool) const;
  };
  std::unique_ptr<ZipSpool, SpoolFree> spool_;  // the added entries' bytes, once there are any
  std::unique_ptr<Streamed, StreamedFree> streamed_;  // the entry being streamed
};

// The UTF-8 name as lookups compare it: "\\" as "/", ASCII letters lower-cased.
std::string FoldEntryName(std::string_view name);

}  // namespace velisto

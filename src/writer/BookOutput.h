#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "book/BookFailure.h"
#include "platform/ReplaceFile.h"
#include "platform/ZipArchive.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"

namespace velisto {

// Where the files of one book go: loose files in a folder or the entries of
// one archive. With a helper, the files are written (and the entries
// compressed) on a thread of their own while the writer prepares the next
// chapters, and the writer's thread helps compress when the helper falls
// behind; either way they are written in the order they were given, and
// Close waits for all of them. A helper the system will not start (see
// StartThread) leaves the files to the writer's thread: the same files.
//
// The first failure (a file that cannot be written, the memory gone, the
// book's output past kMaxBookOutput) is kept; nothing more is written after
// it, and an archive is then not written at all. Memory running out while
// writing, in libzip or here, is kOutOfMemory, never a file that cannot be
// written.
class BookOutput {
 public:
  // folder (UTF-8, with a trailing "/") receives loose files; kind is the
  // TextKind the files are encoded as. The helper asks running before each
  // file and drops what still waits once the run is stopped, as the writer
  // would have stopped before it.
  BookOutput(std::string folder, int kind, bool helper, std::function<bool()> running);
  BookOutput(const BookOutput&) = delete;
  BookOutput& operator=(const BookOutput&) = delete;
  ~BookOutput();

  // The code page files of the ANSI kind are written in (0: the process's).
  void SetAnsiCodePage(int codePage) { ansiCodePage_ = codePage; }

  // The archive is written straight into the file at zipPath, which is this
  // output's alone (its staged file, empty or not there yet).
  bool OpenArchive(const std::string& zipPath);
  // Why the archive could not be opened or written.
  std::string ArchiveError() const { return archive_ ? archive_->ErrorText() : ""; }
  // name and content are UTF-8. The content is encoded before Emit returns.
  void Emit(const std::string& name, TextBuffer& content);
  // A file of several pieces, written as they come rather than held whole
  // (a merged file): EmitPiece for each piece in order, then EndPieces (which
  // writes an empty file of that name when no piece came). No other file
  // comes in between. A file left open at Close (the run was stopped within
  // it) is not written.
  void EmitPiece(const std::string& name, TextBuffer& piece);
  void EndPieces(const std::string& name);
  bool PiecesOpen() const { return piecesOpen_; }
  // An entry of the archive as it is to be stored: deflated, or as it stands.
  void EmitEntry(const std::string& name, std::string_view bytes, bool stored);
  // The time of the archive's later entries, in seconds since 1970 UTC.
  void SetEntryTime(std::int64_t secondsSince1970);
  // Whether ansiBytes more text, once encoded, would still keep the book's
  // output within kMaxBookOutput; when not, the output fails as too large.
  bool Fits(std::uint64_t ansiBytes);
  // Fails the output for a reason found outside it; the first reason stays.
  void Fail(BookFailure failure);
  std::optional<BookFailure> Failure();
  // False when something failed or the archive could not be written whole
  // (and so was not written); Failure() then says why.
  bool Close();
  // True when the helper left files unwritten because the run was stopped:
  // the output is then not the whole book, however far the writer got.
  bool LeftFilesForStop();

  // What may wait for the helper before Emit waits in turn.
  static constexpr std::size_t kMaxWaitingBytes = 1u << 20;
  // With this much waiting, Emit compresses an archive entry itself, so that
  // the writer's thread shares the helper's work when that is the larger.
  static constexpr std::size_t kCompressAheadBytes = 256u << 10;
  // A helper that caught up waits for this much, or this many files, so
  // that it is not woken for every small file.
  static constexpr std::size_t kBatchBytes = 128u << 10;
  static constexpr std::size_t kBatchFiles = 32;
  // A file of pieces up to this size goes into an archive deflated whole by
  // libdeflate; a larger one is deflated as it comes, by zlib, in constant
  // memory.
  static constexpr std::size_t kMostHeldWhole = ZipArchive::kMostDeflatedWhole;

 private:
  // A whole file, or the first, a further or the end of a file of pieces.
  enum class Part { Whole, First, More, End };
  struct File {
    std::string Name;
    std::unique_ptr<EncodedText> Content;
    std::optional<ZipArchive::Deflated> Deflated;  // compressed ahead by the writer
    bool Stored = false;                           // an archive entry kept as it stands
    Part Is = Part::Whole;
    std::size_t Skip = 0;  // bytes of Content not written: a further piece's byte-order mark
  };
  void Hand(File file);
  // Compresses a deflated entry ahead, as the output deflates.
  void Compress(File& file) const;
  // False when the file could not be written; the failure is kept.
  bool Write(File& file);
  // Write, with what it throws kept as the failure.
  bool WriteCaught(File& file);
  // The exception being handled as a failure.
  static BookFailure CaughtFailure() noexcept;
  // Write for the parts of a file of pieces.
  bool WritePiece(File& file);
  HeldFolder* Folder();
  bool Behind();
  bool WorthWaking() const;
  void WriteWaitingFiles();
  void MarkLeftForStop();
  void FinishHelper();

  std::string folder_;
  int kind_;
  int ansiCodePage_ = 0;
  std::uint64_t emitted_ = 0;  // encoded bytes given to Emit, on the writer's thread
  std::function<bool()> running_;
  std::optional<ZipArchive> archive_;
  std::unique_ptr<HeldFolder> heldFolder_;  // for loose files
  bool piecesOpen_ = false;                 // the writer's thread: a file of pieces is open

  // The file of pieces being written, on the thread that writes.
  std::unique_ptr<GrowingFile> growing_;  // into the folder
  std::string heldPieces_;                // for the archive, while it may be deflated whole
  bool streaming_ = false;                // into the archive, deflated as it comes
  std::string pieceName_;

  std::mutex mutex_;
  std::condition_variable work_;  // the helper waits for a batch of files
  std::condition_variable room_;  // the writer waits for room
  std::deque<File> waiting_;
  std::vector<std::unique_ptr<EncodedText>> written_;  // freed by the writer's thread
  std::size_t waitingBytes_ = 0;
  bool closing_ = false;
  bool helperIdle_ = false;
  bool writerWaiting_ = false;
  bool leftForStop_ = false;
  std::optional<BookFailure> failure_;
  std::thread helper_;
};

}  // namespace velisto

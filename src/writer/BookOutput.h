#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
// one archive. With threads to spare, a pool of workers makes the archive's
// entries ready (encodes a chapter's text, makes a document, deflates) while
// the writer prepares the next chapters, and one of them at a time writes
// what is ready, in the order it was given; the writer's thread helps when
// the pool falls behind. Loose files are encoded on the writer's thread and
// written by the pool. However many threads take part, the same files hold
// the same bytes, and Close waits for all of them. Workers the system will
// not start (see StartThread) leave their share to the threads there are.
// The pool starts once the book has handed on kStartPoolAfter bytes: a small
// book starts no thread, and its files are written at Close.
//
// The first failure (a file that cannot be written, the memory gone, the
// book's output past kMaxBookOutput) is kept; nothing more is written after
// it, and an archive is then not written at all. Memory running out while
// writing, in libzip or here, is kOutOfMemory, never a file that cannot be
// written.
class BookOutput {
 public:
  // folder (UTF-8, with a trailing "/") receives loose files; kind is the
  // TextKind the files are encoded as. threads: the threads the output may
  // keep busy, the writer's own among them; with one, everything is written
  // on the writer's thread as it comes. With more, the workers ask running
  // before each file they write and drop what still waits once the run is
  // stopped, as the writer would have stopped before it.
  BookOutput(std::string folder, int kind, int threads, std::function<bool()> running);
  // With helper, one worker beside the writer's thread.
  BookOutput(std::string folder, int kind, bool helper, std::function<bool()> running)
      : BookOutput(std::move(folder), kind, helper ? 2 : 1, std::move(running)) {}
  BookOutput(const BookOutput&) = delete;
  BookOutput& operator=(const BookOutput&) = delete;
  ~BookOutput();

  // The code page files of the ANSI kind are written in (0: the process's).
  void SetAnsiCodePage(int codePage) { ansiCodePage_ = codePage; }

  // The archive is written straight into the file at zipPath, which is this
  // output's alone (its staged file, empty or not there yet); its deflated
  // entries are worked with effort, on whichever thread.
  bool OpenArchive(const std::string& zipPath,
                   ZipArchive::Effort effort = ZipArchive::Effort::Small);
  // Why the archive could not be opened or written.
  std::string ArchiveError() const { return archive_ ? archive_->ErrorText() : ""; }
  // name and content are UTF-8. The content is encoded before Emit returns.
  void Emit(const std::string& name, TextBuffer& content);
  // The same for content the output takes over: an archive's entry is
  // encoded by the pool.
  void Emit(const std::string& name, std::unique_ptr<TextBuffer> content);
  // A file of several pieces, written as they come rather than held whole
  // (a merged file): EmitPiece for each piece in order, then EndPieces (which
  // writes an empty file of that name when no piece came). No other file
  // comes in between. A file left open at Close (the run was stopped within
  // it) is not written. An archive holds the file's pieces until it ends,
  // then deflates it whole on the pool, unless it grows past kMostHeldWhole:
  // then it is deflated as it comes.
  void EmitPiece(const std::string& name, TextBuffer& piece);
  void EndPieces(const std::string& name);
  bool PiecesOpen() const { return piecesOpen_; }
  // An entry of the archive as it is to be stored: deflated, or as it stands.
  void EmitEntry(const std::string& name, std::string_view bytes, bool stored);
  // Whether a text given to EmitPrepared is prepared on the pool.
  bool PreparesOnPool() const { return archive_.has_value() && workersWanted_ > 0; }
  // A file whose text prepare gives (null: no file), made on the pool (so
  // prepare must hold all it needs) from about sizeHint bytes.
  void EmitPrepared(const std::string& name, std::function<std::unique_ptr<TextBuffer>()> prepare,
                    std::size_t sizeHint);
  // A deflated entry whose bytes make gives, on the pool (so make must hold
  // all it needs); about sizeHint bytes of them.
  void EmitMade(const std::string& name, std::function<std::string()> make, std::size_t sizeHint);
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
  // True when the workers left files unwritten because the run was stopped:
  // the output is then not the whole book, however far the writer got.
  bool LeftFilesForStop();

  // What may wait for the pool before Emit waits in turn (or helps): this
  // much, and kWaitingPerWorker more for each worker.
  static constexpr std::size_t kMaxWaitingBytes = 1u << 20;
  static constexpr std::size_t kWaitingPerWorker = 512u << 10;
  // With this much waiting to be made ready, Emit makes its own file ready
  // before handing it on, so that the writer's thread shares the pool's
  // work when that is the larger.
  static constexpr std::size_t kCompressAheadBytes = 256u << 10;
  // Idle workers are woken for this much, or this many files, waiting to
  // be taken: not for every small file.
  static constexpr std::size_t kBatchBytes = 128u << 10;
  static constexpr std::size_t kBatchFiles = 32;
  // The pool starts once this much has been handed on.
  static constexpr std::size_t kStartPoolAfter = 256u << 10;
  // A file of pieces up to this size goes into an archive deflated whole by
  // libdeflate; a larger one is deflated as it comes, by zlib, in constant
  // memory.
  static constexpr std::size_t kMostHeldWhole = ZipArchive::kMostDeflatedWhole;

 private:
  // A whole file, or the first, a further or the end of a file of pieces.
  enum class Part { Whole, First, More, End };
  enum class Stage { Waiting, Making, Ready };
  struct File {
    std::string Name{};
    std::unique_ptr<EncodedText> Content{};                  // encoded text; when null, Bytes
    std::string Bytes{};                                     // an entry's bytes as given or made
    std::unique_ptr<TextBuffer> Text{};                      // to be encoded into Content, when set
    std::function<std::string()> Make{};                     // to make Bytes, when set
    std::function<std::unique_ptr<TextBuffer>()> Prepare{};  // to make Text, when set
    bool Nothing = false;                            // prepared to no text: no file is written
    std::optional<ZipArchive::Deflated> Deflated{};  // compressed ahead of writing
    bool Stored = false;                             // an archive entry kept as it stands
    Part Is = Part::Whole;
    std::size_t Skip = 0;     // bytes of Content not written: a further piece's byte-order mark
    std::size_t Counted = 0;  // what it counts for in waitingBytes_
    Stage At = Stage::Waiting;
  };
  // The bytes the file writes.
  static std::string_view BytesOf(const File& file);
  // Whether the file needs making ready: encoding, making or deflating.
  bool NeedsMaking(const File& file) const;
  void Hand(File file);
  // Encodes, makes and deflates the file, whichever it needs; false (with
  // the failure kept) when that failed.
  bool MakeReady(File& file);
  // Counts bytes encoded for the book; false (and failed) past the limit.
  bool CountOutput(std::uint64_t bytes);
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

  // The pool, with mutex_ held (lock): the next file waiting to be made
  // ready, or null; whether the files at the head may be written now; and
  // one turn of work, false when there was none.
  File* TakeWaiting();
  bool MayWrite() const;
  bool WorthWaking() const;
  bool WorkOnce(std::unique_lock<std::mutex>& lock);
  void MakeTaken(File& file, std::unique_lock<std::mutex>& lock);
  void WriteHead(std::unique_lock<std::mutex>& lock);
  void Work();
  void StartPool();
  void MarkLeftForStop();
  void FinishPool();

  std::string folder_;
  int kind_;
  int ansiCodePage_ = 0;
  std::function<bool()> running_;
  std::optional<ZipArchive> archive_;
  ZipArchive::Effort effort_ = ZipArchive::Effort::Small;
  std::unique_ptr<HeldFolder> heldFolder_;  // for loose files
  // The book's output as encoded so far, on any thread.
  std::atomic<std::uint64_t> emitted_{0};
  std::uint64_t handed_ = 0;  // bytes handed on, on the writer's thread

  // A file of pieces, on the writer's thread.
  bool piecesOpen_ = false;
  std::string heldPieces_;  // for the archive, while it may be deflated whole
  bool streaming_ = false;  // into the archive, deflated as it comes
  // The file of pieces being written, on the thread that writes.
  std::unique_ptr<GrowingFile> growing_;  // into the folder
  std::string pieceName_;

  const int workersWanted_;  // the pool's size once it starts
  bool poolStarted_ = false;
  std::mutex mutex_;
  std::condition_variable work_;  // the workers wait for files, or for the head to be ready
  std::condition_variable room_;  // the writer waits for room, or for the last file
  std::deque<File> files_;        // handed on and not yet written, in order
  std::size_t waitingBytes_ = 0;
  std::size_t notReadyBytes_ = 0;  // of those, what is still to be made ready
  std::size_t taken_ = 0;          // files_ before this index have been taken to be made ready
  std::size_t untakenBytes_ = 0;   // what waits behind taken_ to be made ready
  int idle_ = 0;                   // workers waiting for work
  bool writerWaiting_ = false;     // the writer's thread waits for room
  bool writing_ = false;           // a thread writes the head's files
  bool closing_ = false;
  bool leftForStop_ = false;
  std::optional<BookFailure> failure_;
  std::vector<std::thread> workers_;
};

}  // namespace velisto

#include "writer/BookOutput.h"

#include <algorithm>
#include <new>

#include "platform/ThreadStart.h"
#include "text/TextKind.h"

namespace velisto {

BookOutput::BookOutput(std::string folder, int kind, int threads, std::function<bool()> running)
    : folder_(std::move(folder)),
      kind_(kind),
      running_(std::move(running)),
      workersWanted_(std::max(0, threads - 1)) {}

BookOutput::~BookOutput() { FinishPool(); }

bool BookOutput::OpenArchive(const std::string& zipPath, ZipArchive::Effort effort) {
  archive_.emplace();
  effort_ = effort;
  archive_->SetDeflateEffort(effort);
  return archive_->Open(zipPath, ZipArchive::Mode::CreateInPlace);
}

void BookOutput::Fail(BookFailure failure) {
  std::lock_guard lock(mutex_);
  if (!failure_) failure_ = std::move(failure);
}

std::optional<BookFailure> BookOutput::Failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

bool BookOutput::CountOutput(std::uint64_t bytes) {
  if (emitted_.fetch_add(bytes) + bytes <= kMaxBookOutput) return true;
  Fail(InputFailure(kTooLarge));
  return false;
}

bool BookOutput::Fits(std::uint64_t ansiBytes) {
  // An ANSI byte becomes at most one UTF-16 unit.
  const bool utf16 = EncodingOfKind(kind_) == kEncodingUtf16;
  const std::uint64_t encoded = (utf16 ? 2 * ansiBytes + 2 : ansiBytes);
  if (emitted_.load() + encoded <= kMaxBookOutput) return true;
  Fail(InputFailure(kTooLarge));
  return false;
}

void BookOutput::Emit(const std::string& name, TextBuffer& content) {
  if (Failure()) return;
  File file{name, content.Encode(kind_, ansiCodePage_)};
  if (!file.Content) {
    Fail(OutputFailure("cannot encode " + name));
    return;
  }
  if (!CountOutput(static_cast<std::uint64_t>(file.Content->Size()))) return;
  Hand(std::move(file));
}

void BookOutput::Emit(const std::string& name, std::unique_ptr<TextBuffer> content) {
  // Loose files are encoded here: writing them is all the pool does for them.
  if (!archive_ || workersWanted_ == 0) {
    Emit(name, *content);
    return;
  }
  if (Failure()) return;
  File file{name};
  file.Text = std::move(content);
  Hand(std::move(file));
}

void BookOutput::EmitPiece(const std::string& name, TextBuffer& piece) {
  if (Failure()) return;
  File file{name, piece.Encode(kind_, ansiCodePage_)};
  file.Is = piecesOpen_ ? Part::More : Part::First;
  if (!file.Content) {
    Fail(OutputFailure("cannot encode " + name));
    return;
  }
  if (!CountOutput(static_cast<std::uint64_t>(file.Content->Size()))) return;
  // A UTF-16 file has one byte-order mark, before its first piece.
  if (file.Is == Part::More && EncodingOfKind(kind_) == kEncodingUtf16) file.Skip = 2;
  piecesOpen_ = true;
  if (!archive_) {
    Hand(std::move(file));
    return;
  }
  // For an archive the pieces gather here, so that the whole file is
  // deflated on the pool like any other; past kMostHeldWhole, they go on to
  // be deflated as they come, in the order they came.
  if (file.Is == Part::First) {
    heldPieces_.clear();
    streaming_ = false;
  }
  if (streaming_) {
    Hand(std::move(file));
    return;
  }
  heldPieces_.append(BytesOf(file).substr(file.Skip));
  if (heldPieces_.size() <= kMostHeldWhole) return;
  streaming_ = true;
  File first{name};
  first.Is = Part::First;
  first.Bytes = std::move(heldPieces_);
  heldPieces_ = std::string();
  Hand(std::move(first));
}

void BookOutput::EndPieces(const std::string& name) {
  if (!piecesOpen_) {
    TextBuffer empty;
    Emit(name, empty);
    return;
  }
  piecesOpen_ = false;
  if (Failure()) return;
  if (archive_ && !streaming_) {
    File whole{name};
    whole.Bytes = std::move(heldPieces_);
    heldPieces_ = std::string();
    Hand(std::move(whole));
    return;
  }
  streaming_ = false;
  File end{name};
  end.Is = Part::End;
  Hand(std::move(end));
}

void BookOutput::EmitEntry(const std::string& name, std::string_view bytes, bool stored) {
  if (Failure() || !CountOutput(bytes.size())) return;
  File file{name};
  file.Bytes.assign(bytes);
  file.Stored = stored;
  Hand(std::move(file));
}

void BookOutput::EmitPrepared(const std::string& name,
                              std::function<std::unique_ptr<TextBuffer>()> prepare,
                              std::size_t sizeHint) {
  if (Failure()) return;
  File file{name};
  file.Prepare = std::move(prepare);
  file.Counted = sizeHint;
  Hand(std::move(file));
}

void BookOutput::EmitMade(const std::string& name, std::function<std::string()> make,
                          std::size_t sizeHint) {
  if (Failure()) return;
  File file{name};
  file.Make = std::move(make);
  file.Counted = sizeHint;
  Hand(std::move(file));
}

void BookOutput::SetEntryTime(std::int64_t secondsSince1970) {
  if (archive_) archive_->SetEntryTime(secondsSince1970);
}

std::string_view BookOutput::BytesOf(const File& file) {
  return file.Content ? file.Content->View() : std::string_view(file.Bytes);
}

bool BookOutput::NeedsMaking(const File& file) const {
  if (file.Nothing) return false;
  if (file.Text || file.Make || file.Prepare) return true;
  return archive_ && file.Is == Part::Whole && !file.Stored && !file.Deflated &&
         BytesOf(file).size() <= ZipArchive::kMostDeflatedWhole;
}

bool BookOutput::MakeReady(File& file) {
  try {
    if (Failure()) return false;
    if (file.Prepare) {
      file.Text = file.Prepare();
      file.Prepare = nullptr;
      file.Nothing = !file.Text;
      if (file.Nothing) return true;
    }
    if (file.Text) {
      file.Content = file.Text->Encode(kind_, ansiCodePage_);
      file.Text.reset();
      if (!file.Content) {
        Fail(OutputFailure("cannot encode " + file.Name));
        return false;
      }
      if (!CountOutput(static_cast<std::uint64_t>(file.Content->Size()))) return false;
    } else if (file.Make) {
      file.Bytes = file.Make();
      file.Make = nullptr;
      if (!CountOutput(file.Bytes.size())) return false;
    }
    if (NeedsMaking(file)) Compress(file);
    return true;
  } catch (...) {
    Fail(CaughtFailure());
    return false;
  }
}

void BookOutput::Hand(File file) {
  if (!file.Counted)
    file.Counted = file.Text ? static_cast<std::size_t>(file.Text->Length()) : BytesOf(file).size();
  if (workersWanted_ == 0) {
    if (MakeReady(file)) WriteCaught(file);
    return;
  }
  handed_ += file.Counted;
  std::unique_lock lock(mutex_);
  // Behind: the writer's thread makes its own file ready first.
  if (NeedsMaking(file) && notReadyBytes_ >= kCompressAheadBytes) {
    lock.unlock();
    MakeReady(file);
    lock.lock();
  }
  // One file larger than the limit still goes once the others are written.
  const std::size_t limit = kMaxWaitingBytes + kWaitingPerWorker * workers_.size();
  const auto hasRoom = [&] { return waitingBytes_ == 0 || waitingBytes_ + file.Counted <= limit; };
  while (!hasRoom()) {
    if (WorkOnce(lock)) continue;
    writerWaiting_ = true;
    if (idle_ > 0) work_.notify_all();
    room_.wait(lock);
    writerWaiting_ = false;
  }
  file.At = NeedsMaking(file) ? Stage::Waiting : Stage::Ready;
  waitingBytes_ += file.Counted;
  if (file.At == Stage::Waiting) {
    notReadyBytes_ += file.Counted;
    untakenBytes_ += file.Counted;
  }
  files_.push_back(std::move(file));
  const bool start = !poolStarted_ && handed_ >= kStartPoolAfter;
  const bool wake = idle_ > 0 && (WorthWaking() || MayWrite());
  lock.unlock();
  if (wake) work_.notify_one();
  if (start) StartPool();
}

void BookOutput::Compress(File& file) const {
  file.Deflated.emplace();
  const std::string_view bytes = BytesOf(file);
  ZipArchive::Deflate(bytes.data(), bytes.size(), *file.Deflated, effort_);
}

// Opened at the first file, when the folder has been made.
HeldFolder* BookOutput::Folder() {
  if (!heldFolder_) heldFolder_ = std::make_unique<HeldFolder>(folder_);
  return heldFolder_->IsOpen() ? heldFolder_.get() : nullptr;
}

bool BookOutput::WritePiece(File& file) {
  const std::string_view bytes = BytesOf(file).substr(file.Skip);
  if (file.Is == Part::First) pieceName_ = file.Name;
  if (!archive_) {
    HeldFolder* folder = Folder();
    if (file.Is == Part::First && folder)
      growing_ = std::make_unique<GrowingFile>(*folder, file.Name);
    const bool ok =
        growing_ && (file.Is == Part::End ? growing_->Commit() : growing_->Append(bytes));
    if (file.Is == Part::End) growing_.reset();
    if (!ok) Fail(OutputFailure(WithSystemError("cannot write " + folder_ + pieceName_)));
    return ok;
  }
  // Only a file too large to hold comes in parts: deflated as it comes.
  bool ok = true;
  if (file.Is == Part::First) ok = archive_->StartStreamedEntry();
  if (ok)
    ok = file.Is == Part::End ? archive_->EndStreamedEntry(pieceName_)
                              : archive_->AppendStreamed(bytes.data(), bytes.size());
  if (!ok)
    Fail(OutputFailure("cannot add " + pieceName_ + " to the archive: " + archive_->ErrorText()));
  return ok;
}

bool BookOutput::Write(File& file) {
  if (file.Nothing) return true;
  if (file.Is != Part::Whole) return WritePiece(file);
  const std::string_view bytes = BytesOf(file);
  if (archive_) {
    if (archive_->AddEntry(
            file.Name, bytes.data(), bytes.size(),
            file.Stored ? ZipArchive::Compression::Store : ZipArchive::Compression::Deflate,
            file.Deflated ? &*file.Deflated : nullptr))
      return true;
    Fail(OutputFailure("cannot add " + file.Name + " to the archive: " + archive_->ErrorText()));
    return false;
  }
  HeldFolder* folder = Folder();
  if (!folder) {
    Fail(OutputFailure(WithSystemError("cannot open the folder " + folder_)));
    return false;
  }
  if (folder->ReplaceFile(file.Name, {bytes})) return true;
  Fail(OutputFailure(WithSystemError("cannot write " + folder_ + file.Name)));
  return false;
}

// What was thrown, as the book's failure: memory running out is its own
// reason, whatever ran out of it.
BookFailure BookOutput::CaughtFailure() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
  } catch (const std::exception& error) {
    try {
      return OutputFailure(error.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      return OutputFailure("cannot write the book");
    } catch (...) {
    }
  }
  return InputFailure(kOutOfMemory);
}

bool BookOutput::WriteCaught(File& file) {
  try {
    return Write(file);
  } catch (...) {
    Fail(CaughtFailure());
    return false;
  }
}

BookOutput::File* BookOutput::TakeWaiting() {
  while (taken_ < files_.size()) {
    File& file = files_[taken_++];
    if (file.At != Stage::Waiting) continue;
    untakenBytes_ -= file.Counted;
    return &file;
  }
  return nullptr;
}

// An idle worker is woken for a batch of files, when the writer's thread
// waits for room, or for the book's end.
bool BookOutput::WorthWaking() const {
  return closing_ || writerWaiting_ || untakenBytes_ >= kBatchBytes ||
         files_.size() - taken_ >= kBatchFiles;
}

bool BookOutput::MayWrite() const {
  return !writing_ && !files_.empty() && files_.front().At == Stage::Ready;
}

bool BookOutput::WorkOnce(std::unique_lock<std::mutex>& lock) {
  if (MayWrite()) {
    WriteHead(lock);
    return true;
  }
  if (File* file = TakeWaiting()) {
    MakeTaken(*file, lock);
    return true;
  }
  return false;
}

// A file being made stays where it is in files_ (a deque, whose elements
// stay put as files come and go at its ends): only ready files leave it.
void BookOutput::MakeTaken(File& file, std::unique_lock<std::mutex>& lock) {
  file.At = Stage::Making;
  lock.unlock();
  MakeReady(file);
  lock.lock();
  file.At = Stage::Ready;
  notReadyBytes_ -= file.Counted;
}

// Takes the ready files at the head and writes them in order, the lock let
// go meanwhile; one thread at a time does so.
void BookOutput::WriteHead(std::unique_lock<std::mutex>& lock) {
  writing_ = true;
  std::vector<File> batch;
  try {
    while (!files_.empty() && files_.front().At == Stage::Ready) {
      batch.push_back(std::move(files_.front()));
      files_.pop_front();
    }
  } catch (const std::bad_alloc&) {
    // Written are the files taken so far; the rest at the next turn.
  }
  taken_ = taken_ > batch.size() ? taken_ - batch.size() : 0;
  lock.unlock();
  std::size_t bytes = 0;
  // Failure() throws only when the copy of a failure there is runs out of
  // memory: the book has failed then.
  bool failed = true;
  try {
    failed = Failure().has_value();
  } catch (...) {
  }
  for (File& file : batch) {
    try {
      if (!failed && running_())
        failed = !WriteCaught(file);
      else if (!failed)
        MarkLeftForStop();
    } catch (...) {  // running_ threw: as WriteCaught would have it
      Fail(CaughtFailure());
      failed = true;
    }
    bytes += file.Counted;
    file = File{};  // its memory goes now, not at the end of the batch
  }
  batch.clear();
  lock.lock();
  waitingBytes_ -= bytes;
  writing_ = false;
  if (writerWaiting_ || closing_) room_.notify_all();
}

void BookOutput::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (WorkOnce(lock)) continue;
    if (closing_ && files_.empty()) return;
    ++idle_;
    work_.wait(lock);
    --idle_;
  }
}

void BookOutput::StartPool() {
  std::vector<std::thread> started;
  try {
    started.reserve(static_cast<std::size_t>(workersWanted_));
  } catch (const std::bad_alloc&) {
    // No room to keep workers: the writer's thread does their work.
  }
  while (started.size() < started.capacity()) {
    std::thread worker = StartThread([this] { Work(); });
    if (!worker.joinable()) break;  // the threads there are do the work
    started.push_back(std::move(worker));
  }
  std::lock_guard lock(mutex_);
  poolStarted_ = true;
  workers_ = std::move(started);
}

void BookOutput::MarkLeftForStop() {
  std::lock_guard lock(mutex_);
  leftForStop_ = true;
}

bool BookOutput::LeftFilesForStop() {
  std::lock_guard lock(mutex_);
  return leftForStop_;
}

// Every file handed on is written (or dropped), the writer's thread taking
// its part, and the workers end.
void BookOutput::FinishPool() {
  std::unique_lock lock(mutex_);
  closing_ = true;
  work_.notify_all();
  while (!files_.empty()) {
    if (WorkOnce(lock)) continue;
    writerWaiting_ = true;
    room_.wait(lock);
    writerWaiting_ = false;
  }
  std::vector<std::thread> workers = std::move(workers_);
  workers_.clear();
  lock.unlock();
  work_.notify_all();
  for (std::thread& worker : workers) worker.join();
}

bool BookOutput::Close() {
  FinishPool();
  if (Failure()) {
    if (archive_) archive_->Discard();
    return false;
  }
  if (!archive_ || archive_->Close()) return true;
  Fail(archive_->OutOfMemory()
           ? InputFailure(kOutOfMemory)
           : OutputFailure("cannot write the archive: " + archive_->ErrorText()));
  return false;
}

}  // namespace velisto

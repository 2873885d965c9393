#include "writer/BookOutput.h"

#include <iterator>
#include <new>

#include "platform/ThreadStart.h"
#include "text/TextKind.h"

namespace velisto {

BookOutput::BookOutput(std::string folder, int kind, bool helper, std::function<bool()> running)
    : folder_(std::move(folder)), kind_(kind), running_(std::move(running)) {
  // A helper the system will not start leaves the writing to the writer's
  // thread, as when the book has none.
  if (helper) helper_ = StartThread([this] { WriteWaitingFiles(); });
}

BookOutput::~BookOutput() { FinishHelper(); }

bool BookOutput::OpenArchive(const std::string& zipPath) {
  archive_.emplace();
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

bool BookOutput::Fits(std::uint64_t ansiBytes) {
  // An ANSI byte becomes at most one UTF-16 unit.
  const bool utf16 = EncodingOfKind(kind_) == kEncodingUtf16;
  const std::uint64_t encoded = (utf16 ? 2 * ansiBytes + 2 : ansiBytes);
  if (emitted_ + encoded <= kMaxBookOutput) return true;
  Fail(InputFailure(kTooLarge));
  return false;
}

void BookOutput::Emit(const std::string& name, TextBuffer& content) {
  if (Failure()) return;
  File file{name, content.Encode(kind_, ansiCodePage_), std::nullopt};
  if (!file.Content) {
    Fail(OutputFailure("cannot encode " + name));
    return;
  }
  Hand(std::move(file));
}

void BookOutput::EmitPiece(const std::string& name, TextBuffer& piece) {
  if (Failure()) return;
  File file{name, piece.Encode(kind_, ansiCodePage_), std::nullopt, false,
            piecesOpen_ ? Part::More : Part::First};
  if (!file.Content) {
    Fail(OutputFailure("cannot encode " + name));
    return;
  }
  // A UTF-16 file has one byte-order mark, before its first piece.
  if (file.Is == Part::More && EncodingOfKind(kind_) == kEncodingUtf16) file.Skip = 2;
  piecesOpen_ = true;
  Hand(std::move(file));
}

void BookOutput::EndPieces(const std::string& name) {
  if (!piecesOpen_) {
    TextBuffer empty;
    Emit(name, empty);
    return;
  }
  piecesOpen_ = false;
  if (Failure()) return;
  Hand({"", std::make_unique<EncodedText>(), std::nullopt, false, Part::End});
}

void BookOutput::EmitEntry(const std::string& name, std::string_view bytes, bool stored) {
  if (Failure()) return;
  auto content = std::make_unique<EncodedText>();
  content->Append(bytes);
  Hand({name, std::move(content), std::nullopt, stored});
}

void BookOutput::SetEntryTime(std::int64_t secondsSince1970) {
  if (archive_) archive_->SetEntryTime(secondsSince1970);
}

void BookOutput::Hand(File file) {
  emitted_ += static_cast<std::uint64_t>(file.Content->Size());
  if (emitted_ > kMaxBookOutput) {
    Fail(InputFailure(kTooLarge));
    return;
  }
  if (!helper_.joinable()) {
    WriteCaught(file);
    return;
  }
  const auto size = static_cast<std::size_t>(file.Content->Size());
  if (archive_ && file.Is == Part::Whole && !file.Stored &&
      size <= ZipArchive::kMostDeflatedWhole && Behind())
    Compress(file);
  // Files the helper wrote go here, on the thread that made them, after the
  // lock is let go.
  std::vector<std::unique_ptr<EncodedText>> written;
  std::unique_lock lock(mutex_);
  written.swap(written_);
  // One file larger than the limit still goes once the helper has caught up.
  const auto hasRoom = [&] {
    return waitingBytes_ == 0 || waitingBytes_ + size <= kMaxWaitingBytes;
  };
  if (!hasRoom()) {
    writerWaiting_ = true;
    if (helperIdle_) work_.notify_one();
    room_.wait(lock, hasRoom);
    writerWaiting_ = false;
  }
  waitingBytes_ += size;
  waiting_.push_back(std::move(file));
  if (helperIdle_ && WorthWaking()) work_.notify_one();
}

void BookOutput::Compress(File& file) const {
  file.Deflated.emplace();
  const auto size = static_cast<std::size_t>(file.Content->Size());
  ZipArchive::Deflate(file.Content->Data(), size, *file.Deflated);
}

// A helper that caught up sleeps until a batch of files waits, or the
// writer waits for room, or the book is done.
bool BookOutput::WorthWaking() const {
  return closing_ || writerWaiting_ || waitingBytes_ >= kBatchBytes ||
         waiting_.size() >= kBatchFiles;
}

bool BookOutput::Behind() {
  std::lock_guard lock(mutex_);
  return waitingBytes_ >= kCompressAheadBytes;
}

// Opened at the first file, when the folder has been made.
HeldFolder* BookOutput::Folder() {
  if (!heldFolder_) heldFolder_ = std::make_unique<HeldFolder>(folder_);
  return heldFolder_->IsOpen() ? heldFolder_.get() : nullptr;
}

bool BookOutput::WritePiece(File& file) {
  const std::string_view bytes = file.Content->View().substr(file.Skip);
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
  bool ok = true;
  if (file.Is == Part::First) {
    heldPieces_.clear();
    streaming_ = false;
  }
  if (!streaming_) {
    heldPieces_.append(bytes);
    if (file.Is == Part::End) {
      ok = archive_->AddEntry(pieceName_, heldPieces_.data(), heldPieces_.size(),
                              ZipArchive::Compression::Deflate);
      heldPieces_ = std::string();
    } else if (heldPieces_.size() > kMostHeldWhole) {
      streaming_ = true;
      ok = archive_->StartStreamedEntry() &&
           archive_->AppendStreamed(heldPieces_.data(), heldPieces_.size());
      heldPieces_ = std::string();
    }
  } else {
    ok = file.Is == Part::End ? archive_->EndStreamedEntry(pieceName_)
                              : archive_->AppendStreamed(bytes.data(), bytes.size());
  }
  if (!ok)
    Fail(OutputFailure("cannot add " + pieceName_ + " to the archive: " + archive_->ErrorText()));
  return ok;
}

bool BookOutput::Write(File& file) {
  if (file.Is != Part::Whole) return WritePiece(file);
  const EncodedText& encoded = *file.Content;
  if (archive_) {
    if (!file.Stored && !file.Deflated &&
        static_cast<std::size_t>(encoded.Size()) <= ZipArchive::kMostDeflatedWhole)
      Compress(file);
    if (archive_->AddEntry(
            file.Name, encoded.Data(), static_cast<size_t>(encoded.Size()),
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
  if (folder->ReplaceFile(file.Name, {encoded.View()})) return true;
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

// The helper takes all the files waiting at once and writes them in order.
void BookOutput::WriteWaitingFiles() {
  std::deque<File> batch;
  std::vector<std::unique_ptr<EncodedText>> written;
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return closing_ || (!waiting_.empty() && WorthWaking()); };
  for (;;) {
    if (!ready()) {
      helperIdle_ = true;
      work_.wait(lock, ready);
      helperIdle_ = false;
    }
    if (waiting_.empty()) return;  // closing, and everything written
    batch.swap(waiting_);
    lock.unlock();
    std::size_t bytes = 0;
    bool failed = Failure().has_value();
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
      bytes += static_cast<std::size_t>(file.Content->Size());
      // Handed back to be freed on the writer's thread, which made it; freed
      // here when even that needs memory there is not.
      try {
        written.push_back(std::move(file.Content));
      } catch (const std::bad_alloc&) {
        file.Content.reset();
      }
    }
    batch.clear();
    lock.lock();
    waitingBytes_ -= bytes;
    try {
      std::move(written.begin(), written.end(), std::back_inserter(written_));
    } catch (const std::bad_alloc&) {
      // What could not be handed back is freed just below.
    }
    written.clear();
    if (writerWaiting_) room_.notify_one();
  }
}

void BookOutput::MarkLeftForStop() {
  std::lock_guard lock(mutex_);
  leftForStop_ = true;
}

bool BookOutput::LeftFilesForStop() {
  std::lock_guard lock(mutex_);
  return leftForStop_;
}

void BookOutput::FinishHelper() {
  if (!helper_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_.notify_one();
  helper_.join();
}

bool BookOutput::Close() {
  FinishHelper();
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

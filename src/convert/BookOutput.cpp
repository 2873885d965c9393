/*
 * Encodes a book's files as they are emitted and writes them into an archive or a folder, on the
 * emitting thread or on a helper. With a helper, files pass in order through a queue limited by
 * bytes and guarded by the mutex, while encoding, compressing and writing happen outside the lock.
 * An archive, if wanted, must be opened before the first file is emitted; closing drains the queue
 * first.
 */
#include "convert/BookOutput.h"

namespace velisto {

BookOutput::BookOutput(std::string folder, int kind, bool helper, std::function<bool()> running)
    : folder_(std::move(folder)), kind_(kind), running_(std::move(running)) {
  if (helper) helper_ = std::thread([this] { WriteWaitingFiles(); });
}

BookOutput::~BookOutput() { FinishHelper(); }

bool BookOutput::OpenArchive(const std::string& zipPath) {
  archive_.emplace();
  return archive_->Open(zipPath, ZipArchive::Mode::Create);
}

void BookOutput::Emit(const std::string& name, TextBuffer& content) {
  File file{name, content.Encode(kind_), std::nullopt};
  if (!file.Content) return;
  if (!helper_.joinable()) {
    Write(file);
    return;
  }
  const auto size = static_cast<std::size_t>(file.Content->Size());
  // With the helper this far behind, compressing here takes that work off it.
  if (archive_ && Behind()) {
    file.Deflated.emplace();
    ZipArchive::Deflate(file.Content->Data(), size, *file.Deflated);
  }
  std::unique_lock lock(mutex_);
  // One file larger than the limit still goes once the helper has caught up.
  const auto hasRoom = [&] {
    return waitingBytes_ == 0 || waitingBytes_ + size <= kMaxWaitingBytes;
  };
  if (!hasRoom()) {
    // A helper asleep over a small batch would never make room: this flag makes WorthWaking() true
    // for it.
    writerWaiting_ = true;
    if (helperIdle_) work_.notify_one();
    room_.wait(lock, hasRoom);
    writerWaiting_ = false;
  }
  waitingBytes_ += size;
  waiting_.push_back(std::move(file));
  if (helperIdle_ && WorthWaking()) work_.notify_one();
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

void BookOutput::Write(const File& file) {
  const EncodedText& encoded = *file.Content;
  if (archive_)
    archive_->AddEntry(file.Name, encoded.Data(), static_cast<size_t>(encoded.Size()),
                       ZipArchive::Compression::Deflate, file.Deflated ? &*file.Deflated : nullptr);
  else
    encoded.WriteToFile(folder_ + file.Name, false);
}

void BookOutput::WriteWaitingFiles() {
  std::unique_lock lock(mutex_);
  // Once awake, the helper writes until nothing waits.
  const auto ready = [this] { return closing_ || (!waiting_.empty() && WorthWaking()); };
  for (;;) {
    if (waiting_.empty() && !ready()) {
      helperIdle_ = true;
      work_.wait(lock, ready);
      helperIdle_ = false;
    }
    if (waiting_.empty()) return;  // closing, and everything written
    File file = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    // A stopped book's files are dropped, yet still counted off below, so that a waiting Emit()
    // goes on.
    if (running_()) Write(file);
    const auto size = static_cast<std::size_t>(file.Content->Size());
    file.Content.reset();
    lock.lock();
    // Counted off only after the write, so the limit covers the file in the helper's hands too.
    waitingBytes_ -= size;
    if (writerWaiting_) room_.notify_one();
  }
}

void BookOutput::FinishHelper() {
  // Makes a second call, as from the destructor after Close(), do nothing.
  if (!helper_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_.notify_one();
  helper_.join();
}

bool BookOutput::Close() {
  // The helper must be done with the archive before it is closed.
  FinishHelper();
  return !archive_ || archive_->Close();
}

}  // namespace velisto

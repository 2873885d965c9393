#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "book/BookFailure.h"
#include "streams/ByteStream.h"
#include "text/EncodedText.h"
#include "umd/UmdBook.h"

namespace velisto {

// The text of a UMD text book, inflated on a thread of its own a little ahead
// of the chapters asked for, and let go of once no later chapter needs it: a
// book converted chapter by chapter in order never waits in memory whole.
//
// The thread walks the file as UmdBook::Parse does, so the text is the one a
// walk into memory gives. A chapter asked for after the text it needs was let
// go of (out of order, or a second time) walks the file again. When the
// system will not start the thread (see StartThread), the first chapter
// asked for walks the whole text on its own thread instead, into memory: the
// same chapters.
class UmdTextPipe {
 public:
  // file is the book's own stream. The walk starts at once, on its thread.
  explicit UmdTextPipe(std::unique_ptr<ByteStream> file);
  UmdTextPipe(const UmdTextPipe&) = delete;
  UmdTextPipe& operator=(const UmdTextPipe&) = delete;
  ~UmdTextPipe();

  // Where the book's first `chapters` chapters lie: the offsets and content
  // length a walk of the file found. Told once, before a chapter is asked for.
  // Chapters the text turns out to hold only in part, or not at all, and
  // blocks that do not inflate, are told to damage when given.
  void FindChapters(std::vector<std::uint32_t> offsets, std::optional<std::uint32_t> contentLength,
                    std::size_t chapters, std::shared_ptr<BookDamage> damage = nullptr);
  // Chapter i (below `chapters`) in its stored form; null when that is
  // larger than maxSize or the memory ran out.
  std::unique_ptr<EncodedText> StoredChapter(std::size_t i, std::uint64_t maxSize);
  // Why chapters could not be made whole: the memory ran out, or the walk
  // found the book's text too large.
  std::optional<BookFailure> Failure();

  // How far the walk may run beyond the text last asked for. Once there, it
  // waits until the chapters have come within half of that.
  static constexpr std::uint64_t kAheadBytes = 1u << 20;
  // Before the first chapter is asked for, while the rest of the book is
  // read and its writer prepares, the walk may run this far.
  static constexpr std::uint64_t kFirstBytes = 2u << 20;

 private:
  class Source;
  class Sink;
  void StartWalk();
  void StopWalk();
  void Walk();
  // Room for the walk's next size bytes: waits while the walk is far enough
  // ahead; null once the pipe no longer wants the text.
  std::uint8_t* Room(std::size_t size);
  // Lets the chapters see the text the walk last added. With the lock held.
  void Publish();
  // Room for size more bytes after the text held; false once the text is no
  // longer wanted or the memory ran out.
  bool MakeRoom(std::size_t size, std::unique_lock<std::mutex>& lock);
  // The walk, once waiting, goes on when this no longer holds.
  bool FarAhead() const;
  void LetGoBelow(std::uint64_t position);
  const std::uint8_t* HeldAt(std::uint64_t position) const;

  std::unique_ptr<ByteStream> file_;
  std::unique_ptr<Source> source_;  // the file as the walk sees it
  UmdBook walker_;
  std::vector<std::uint32_t> offsets_;
  std::optional<std::uint32_t> contentLength_;
  std::vector<std::uint64_t> laterStart_;
  std::shared_ptr<BookDamage> damage_;  // [i]: the lowest offset of the chapters after i

  std::mutex mutex_;
  std::condition_variable grown_;  // a chapter waits for the text it needs
  // The walk waits for a chapter to ask for more, or to be made.
  std::condition_variable asked_;
  // The text from heldFrom_ to length_, at window_[head_] on.
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> window_;
  std::size_t capacity_ = 0;
  std::size_t head_ = 0;
  std::uint64_t heldFrom_ = 0;
  std::uint64_t length_ = 0;
  std::size_t unpublished_ = 0;  // added after length_ by the walk, not yet counted
  // The furthest text a chapter has asked for, or may soon.
  std::uint64_t askedUpTo_ = kFirstBytes - kAheadBytes;
  std::uint64_t wantedLength_ = 0;       // what a waiting chapter waits for
  bool walkWaitsAhead_ = false;          // the walk waits for a chapter to ask for more
  bool walkWaitsToMove_ = false;         // the walk waits for a chapter to be made
  bool chapterWaits_ = false;            // a chapter waits for more text
  bool reading_ = false;                 // a chapter is made from the text held
  bool walked_ = false;                  // the walk has ended: length_ is the whole text
  bool walkHere_ = false;                // no thread for the walk: chapters walk it
  bool failed_ = false;                  // the memory ran out
  bool tooLarge_ = false;                // the walk found more text than a book may hold
  std::atomic<bool> abandoned_ = false;  // the text is no longer wanted: the walk ends
  std::thread walk_;
};

}  // namespace velisto

#include "umd/UmdTextPipe.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/ThreadStart.h"
#include "umd/InflateTarget.h"
#include "umd/StoredChapter.h"

namespace velisto {
namespace {

constexpr std::uint64_t kNoChapter = std::numeric_limits<std::uint64_t>::max();
// Twice the text the walk holds while it runs ahead of chapters taken in
// order, with its last piece and the chapter being made: made once, such a
// window is not grown again. Every window grown is fresh memory to touch.
constexpr std::size_t kFirstWindow = 2 * (UmdTextPipe::kAheadBytes + (256u << 10));

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > kNoChapter - b ? kNoChapter : a + b;
}

}  // namespace

// The book's file as the walk reads it: the file itself until the text is no
// longer wanted, and then at its end, so that the walk ends at once. Closing
// it leaves the file open for the next walk.
class UmdTextPipe::Source : public ByteStream {
 public:
  Source(ByteStream& file, const std::atomic<bool>& abandoned)
      : file_(file), abandoned_(abandoned) {}
  bool Close() override { return true; }
  std::uint32_t Read(void* dest, std::uint32_t size, std::uint32_t count) override {
    return abandoned_ ? 0 : file_.Read(dest, size, count);
  }
  std::uint32_t Write(const void*, std::uint32_t, std::uint32_t) override { return 0; }
  bool Seek(std::int64_t offset, int origin) override { return file_.Seek(offset, origin); }
  std::int64_t Tell() override { return file_.Tell(); }
  std::int64_t GetLength() override { return file_.GetLength(); }
  bool Flush() override { return true; }
  bool IsEof() override { return abandoned_ || file_.IsEof(); }
  int GetError() override { return file_.GetError(); }
  int GetByte() override { return abandoned_ ? -1 : file_.GetByte(); }

 private:
  ByteStream& file_;
  const std::atomic<bool>& abandoned_;
};

// Where the walk puts the text: into the pipe's window, where it is inflated.
class UmdTextPipe::Sink : public ByteStream, public InflateTarget {
 public:
  explicit Sink(UmdTextPipe& pipe) : pipe_(pipe) {}
  std::uint8_t* Room(std::size_t size) override { return pipe_.Room(size); }
  void Keep(std::size_t size) override { pipe_.unpublished_ = size; }
  bool Close() override { return true; }
  std::uint32_t Read(void*, std::uint32_t, std::uint32_t) override { return 0; }
  std::uint32_t Write(const void* src, std::uint32_t size, std::uint32_t count) override {
    const std::size_t bytes = std::size_t{size} * count;
    std::uint8_t* const room = pipe_.Room(bytes);
    if (!room) return 0;
    std::memcpy(room, src, bytes);
    Keep(bytes);
    return count;
  }
  bool Seek(std::int64_t, int) override { return false; }
  std::int64_t Tell() override { return GetLength(); }
  // Text no longer wanted gives no room, so nothing more is inflated. Only
  // the walk's thread changes what is read here.
  std::int64_t GetLength() override {
    return static_cast<std::int64_t>(pipe_.length_ + pipe_.unpublished_);
  }
  bool Flush() override { return true; }
  bool IsEof() override { return true; }
  int GetError() override { return 0; }
  int GetByte() override { return -1; }

 private:
  UmdTextPipe& pipe_;
};

UmdTextPipe::UmdTextPipe(std::unique_ptr<ByteStream> file)
    : file_(std::move(file)), source_(std::make_unique<Source>(*file_, abandoned_)) {
  walker_.OpenStream(source_.get());
  StartWalk();
}

void UmdTextPipe::FindChapters(std::vector<std::uint32_t> offsets,
                               std::optional<std::uint32_t> contentLength, std::size_t chapters,
                               std::shared_ptr<BookDamage> damage) {
  {
    // The walk may have ended already, before it knew where to tell.
    std::lock_guard lock(mutex_);
    damage_ = std::move(damage);
    if (walked_ && damage_ && !abandoned_ && !failed_) walker_.NoteDamage(*damage_);
  }
  offsets_ = std::move(offsets);
  contentLength_ = contentLength;
  chapters = std::min(chapters, offsets_.size());
  laterStart_.assign(chapters, kNoChapter);
  for (std::size_t i = chapters; i-- > 1;)
    laterStart_[i - 1] = std::min<std::uint64_t>(laterStart_[i], offsets_[i]);
}

UmdTextPipe::~UmdTextPipe() { StopWalk(); }

void UmdTextPipe::StartWalk() {
  walkHere_ = false;  // before the walk's thread reads it
  walk_ = StartThread([this] { Walk(); });
  if (!walk_.joinable()) walkHere_ = true;
}

void UmdTextPipe::StopWalk() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  asked_.notify_all();
  if (walk_.joinable()) walk_.join();
}

void UmdTextPipe::Walk() {
  Sink sink(*this);
  bool outOfMemory = false;
  try {
    walker_.Parse(&sink);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  std::lock_guard lock(mutex_);
  Publish();
  if (outOfMemory) failed_ = true;
  if (!abandoned_ && walker_.TooLarge()) tooLarge_ = true;
  if (!abandoned_ && !failed_ && damage_) walker_.NoteDamage(*damage_);
  walked_ = true;
  grown_.notify_one();
}

std::optional<BookFailure> UmdTextPipe::Failure() {
  std::lock_guard lock(mutex_);
  if (failed_) return InputFailure(kOutOfMemory);
  if (tooLarge_) return InputFailure(kTooLarge);
  return std::nullopt;
}

void UmdTextPipe::Publish() {
  length_ += unpublished_;
  unpublished_ = 0;
  if (chapterWaits_ && length_ >= wantedLength_) grown_.notify_one();
}

std::uint8_t* UmdTextPipe::Room(std::size_t size) {
  std::unique_lock lock(mutex_);
  Publish();
  // Walked here, the text is walked whole before any chapter is made of it.
  if (!walkHere_ && length_ >= SaturatingAdd(askedUpTo_, kAheadBytes)) {
    walkWaitsAhead_ = true;
    asked_.wait(lock, [&] { return abandoned_ || failed_ || !FarAhead(); });
    walkWaitsAhead_ = false;
  }
  if (abandoned_ || failed_ || !MakeRoom(size, lock)) return nullptr;
  // Past the text's end, where no chapter reads, and where only this thread
  // moves the window. The chapters see what is kept there with the next piece.
  return window_.get() + head_ + static_cast<std::size_t>(length_ - heldFrom_);
}

bool UmdTextPipe::MakeRoom(std::size_t size, std::unique_lock<std::mutex>& lock) {
  // The end of the text held stays where it is as chapters let go of text.
  if (head_ + static_cast<std::size_t>(length_ - heldFrom_) + size <= capacity_) return true;
  // The text held moves: not while a chapter is made from it.
  walkWaitsToMove_ = true;
  asked_.wait(lock, [&] { return abandoned_ || !reading_; });
  walkWaitsToMove_ = false;
  if (abandoned_) return false;
  const auto held = static_cast<std::size_t>(length_ - heldFrom_);
  if (held && head_) std::memmove(window_.get(), window_.get() + head_, held);
  head_ = 0;
  if (held + size > capacity_ / 2) {
    // Grown so that moving the text held to the front stays rare; by
    // realloc, which moves a large window's pages rather than copying them,
    // so a chapter of hundreds of MiB never needs its room twice.
    const std::size_t needed = held + size;
    const std::size_t capacity =
        std::max({kFirstWindow, capacity_ + capacity_ / 2, needed + needed / 4});
    auto* bigger = static_cast<std::uint8_t*>(std::realloc(window_.get(), capacity));
    if (!bigger) {
      failed_ = true;
      if (chapterWaits_) grown_.notify_one();
      return false;
    }
    window_.release();
    window_.reset(bigger);
    capacity_ = capacity;
  }
  return true;
}

bool UmdTextPipe::FarAhead() const { return length_ >= SaturatingAdd(askedUpTo_, kAheadBytes / 2); }

const std::uint8_t* UmdTextPipe::HeldAt(std::uint64_t position) const {
  return window_.get() + head_ + (position - heldFrom_);
}

void UmdTextPipe::LetGoBelow(std::uint64_t position) {
  const std::uint64_t to = std::min(position, length_);
  if (to <= heldFrom_) return;
  head_ += static_cast<std::size_t>(to - heldFrom_);
  heldFrom_ = to;
}

std::unique_ptr<EncodedText> UmdTextPipe::StoredChapter(std::size_t i, std::uint64_t maxSize) {
  if (i >= laterStart_.size()) return nullptr;
  const std::uint64_t reach = umd::ChapterReach(offsets_, contentLength_, i);
  std::unique_lock lock(mutex_);
  if (offsets_[i] < heldFrom_) {
    // The text this chapter starts in was let go of: walk the file again.
    lock.unlock();
    StopWalk();
    lock.lock();
    abandoned_ = false;
    walked_ = false;  // a failure stays: the book cannot be read whole
    head_ = 0;
    heldFrom_ = length_ = 0;
    unpublished_ = 0;
    askedUpTo_ = kFirstBytes - kAheadBytes;
    StartWalk();
  }
  askedUpTo_ = std::max(askedUpTo_, reach);
  if (walkHere_ && !walked_) {
    // No thread for the walk: it runs here, through the whole text, as the
    // walk into memory of a book without threads to spare does.
    lock.unlock();
    Walk();
    lock.lock();
  }
  if (walkWaitsAhead_ && !FarAhead()) asked_.notify_one();
  if (length_ < reach && !walked_ && !failed_) {
    // Waits for a little more than this chapter needs, so that the next
    // ones need not wait again at once.
    wantedLength_ = SaturatingAdd(reach, kAheadBytes / 4);
    chapterWaits_ = true;
    grown_.wait(lock, [&] { return length_ >= wantedLength_ || walked_ || failed_; });
    chapterWaits_ = false;
  }
  if (failed_) return nullptr;
  if (walked_ && damage_) {
    const BookDamage::ChapterState state =
        umd::ChapterStateIn(offsets_, contentLength_, i, length_);
    if (state != BookDamage::ChapterState::Whole) damage_->SetChapter(static_cast<int>(i), state);
  }
  const auto [start, end] = umd::KeptSpan(offsets_, contentLength_, i, length_);
  const std::uint8_t* units = HeldAt(start);
  // The text stays where it is while the chapter is made from it, without
  // the lock: the walk only adds to it past its end meanwhile.
  reading_ = true;
  lock.unlock();
  std::unique_ptr<EncodedText> chapter;
  bool outOfMemory = false;
  try {
    chapter = umd::StoredChapterText(units, end - start, maxSize);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  lock.lock();
  if (outOfMemory) failed_ = true;  // the writer learns it from Failure()
  reading_ = false;
  LetGoBelow(laterStart_[i]);
  if (walked_ && heldFrom_ == length_) {
    // The walk is over and no later chapter needs what is held: a window
    // grown for a large chapter is not kept while that chapter is written.
    window_.reset();
    capacity_ = 0;
    head_ = 0;
  }
  if (walkWaitsToMove_) asked_.notify_one();
  return chapter;
}

}  // namespace velisto

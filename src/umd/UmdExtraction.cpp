// Turning a walked UMD text book into the chapters of a book.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "book/Book.h"
#include "platform/FastDeflate.h"
#include "platform/PathNames.h"
#include "streams/FileByteStream.h"
#include "streams/MemoryByteStream.h"
#include "text/CodePages.h"
#include "text/FileNameText.h"
#include "umd/InflateTarget.h"
#include "umd/StoredChapter.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"
#include "umd/UmdTextPipe.h"

namespace velisto {
namespace {

constexpr size_t kInflateChunk = 64 * 1024;
// A chapter's stored form is never refused for its size: the book's text
// limit bounds it (separators turned into CR LF may double it at most).
constexpr std::uint64_t kMaxStoredChapter = 2 * UmdBook::kMaxBookText + 4;

// The stream's text, handed over and cut to its length.
std::shared_ptr<const std::uint8_t> TakeText(MemoryByteStream& text) {
  const auto length = static_cast<size_t>(std::max<std::int64_t>(0, text.GetLength()));
  std::uint8_t* buffer = text.Detach(true);
  if (auto* cut = static_cast<std::uint8_t*>(std::realloc(buffer, std::max<size_t>(length, 1))))
    buffer = cut;
  return std::shared_ptr<const std::uint8_t>(
      buffer, [](const std::uint8_t* p) { std::free(const_cast<std::uint8_t*>(p)); });
}

}  // namespace

// Each content block is one zlib stream. It is inflated piece by piece, so a
// block may expand by any ratio, and only what zlib really produced is kept:
// a damaged block contributes the text inflated before the damage. The text
// stops at the content length (when the book gives one). Text beyond
// kMaxBookText makes the book too large: one byte past it is inflated to
// tell, and the walk's text stops there.
bool UmdBook::InflateBlock(const std::vector<std::uint8_t>& payload, ByteStream& output) {
  std::uint64_t total = static_cast<std::uint64_t>(std::max<std::int64_t>(0, output.GetLength()));
  std::uint64_t room = kMaxBookText + 1 > total ? kMaxBookText + 1 - total : 0;
  if (info_.ContentLength)
    room = std::min<std::uint64_t>(
        room, *info_.ContentLength > phaseWritten_ ? *info_.ContentLength - phaseWritten_ : 0);
  if (room == 0 || payload.empty()) return true;

  // A book has a thousand blocks and more: one decompressor and one piece
  // buffer per thread serve them all.
  struct Inflater {
    z_stream stream = {};
    bool ready = false;
    std::unique_ptr<std::uint8_t[]> piece = std::make_unique<std::uint8_t[]>(kInflateChunk);
    ~Inflater() {
      if (ready) inflateEnd(&stream);
    }
  };
  thread_local Inflater inflater;
  auto* const target = dynamic_cast<InflateTarget*>(&output);
  const auto keep = [&](std::uint8_t* piece, std::uint64_t produced) {
    const std::uint64_t kept = std::min(produced, room);
    if (kept > 0 && target)
      target->Keep(kept);
    else if (kept > 0)
      output.Write(piece, 1, static_cast<std::uint32_t>(kept));
    phaseWritten_ += kept;
    room -= kept;
    total += kept;
    if (total > kMaxBookText) tooLarge_ = true;
  };
  // A sound block of the usual size is inflated whole, by the faster
  // library; any other goes piece by piece below.
  if (std::uint8_t* const piece = target ? target->Room(kInflateChunk) : inflater.piece.get()) {
    if (const auto produced =
            InflateZlibWhole(payload.data(), payload.size(), piece, kInflateChunk)) {
      keep(piece, *produced);
      return true;
    }
  }
  z_stream& z = inflater.stream;
  // zlib fails to start only for want of memory, which is no damage of the book's.
  if (!inflater.ready) {
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    inflater.ready = true;
  } else if (inflateReset(&z) != Z_OK) {
    throw std::bad_alloc();
  }
  z.next_in = const_cast<Bytef*>(payload.data());
  z.avail_in = static_cast<uInt>(payload.size());
  int status = Z_OK;
  while (room > 0 && status == Z_OK) {
    std::uint8_t* const piece = target ? target->Room(kInflateChunk) : inflater.piece.get();
    if (!piece) break;
    z.next_out = piece;
    z.avail_out = static_cast<uInt>(kInflateChunk);
    status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status == Z_BUF_ERROR && z.avail_out == kInflateChunk) break;  // no progress possible
    keep(piece, kInflateChunk - z.avail_out);
    if (status == Z_BUF_ERROR) status = Z_OK;  // output was full; go on
  }
  // The text stopped short of the content length, or no more is wanted:
  // what the block holds beyond is not the book's. Otherwise the stream
  // must have come to its end.
  return status == Z_STREAM_END || room == 0 || status == Z_OK;
}

std::unique_ptr<EncodedText> UmdBook::GetChapterText(int i, ByteStream* text) {
  if (i < 0 || static_cast<size_t>(i) >= info_.ChapterOffsets.size() || !text) return nullptr;
  const auto [start, end] =
      umd::KeptSpan(info_.ChapterOffsets, info_.ContentLength, static_cast<size_t>(i),
                    static_cast<std::uint64_t>(std::max<std::int64_t>(0, text->GetLength())));
  std::vector<std::uint8_t> bytes(end - start);
  std::uint32_t got = 0;
  if (end > start && text->Seek(static_cast<std::int64_t>(start), ByteStream::kSeekSet))
    got = text->Read(bytes.data(), 1, static_cast<std::uint32_t>(end - start));
  return umd::StoredChapterText(bytes.data(), got, std::numeric_limits<std::uint64_t>::max());
}

BookDetails UmdBook::Details() const {
  const auto& [author, year, month, day, category, publisher, vendor] = info_.Descriptions;
  BookDetails details{author, publisher, year};
  if (!year.empty() && !month.empty()) {
    details.Date += "-" + month;
    if (!day.empty()) details.Date += "-" + day;
  }
  return details;
}

void UmdBook::StoreBookFields(Book& book) {
  // A book without a title is named after its file.
  book.SetTitle(info_.Title.empty() && !sourcePath_.empty() ? FallbackTitle() : info_.Title);
  book.Details = Details();
  book.Cover = info_.Cover;
}

std::string UmdBook::FallbackTitle() const { return Utf8FromFileName(FileTitleOf(sourcePath_)); }

bool UmdBook::HoldsBook() const {
  return stream_ && valid_ == 1 &&
         (info_.Kind == umd::kTextBook || info_.Kind == umd::kPictureBook);
}

// A chapter needs both its offset and its title.
size_t UmdBook::ChapterCount() const {
  return std::min(info_.ChapterTitles.size(), info_.ChapterOffsets.size());
}

void UmdBook::AddChapters(
    Book& book, ReaderProgress* progress,
    const std::function<std::unique_ptr<EncodedText>(std::size_t)>& makeChapter) {
  if (progress) progress->Report(ProgressRange, static_cast<int>(info_.ChapterTitles.size()));
  const size_t chapters = ChapterCount();
  book.ReserveChapters(chapters);
  // One maker, shared by the chapters: it may hold the book's offsets.
  const auto make =
      std::make_shared<const std::function<std::unique_ptr<EncodedText>(std::size_t)>>(makeChapter);
  for (size_t i = 0; i < chapters; ++i) {
    book.AddChapter([make, i] { return (*make)(i); }, info_.ChapterTitles[i], ".txt");
    if (progress) progress->Report(ProgressStep, static_cast<int>(i));
  }
}

bool UmdBook::ExtractToBook(Book& book, ReaderProgress* progress, int threads) {
  if (!HoldsBook()) return false;
  if (progress) progress->Report(ProgressBegin, 0);

  std::shared_ptr<UmdTextPipe> pipe;
  if (threads > 1 && !sourcePath_.empty()) {
    auto file = std::make_unique<FileByteStream>();
    if (file->Open(sourcePath_, "rb")) pipe = std::make_shared<UmdTextPipe>(std::move(file));
  }
  if (pipe) {
    // The pipe's walk of its own copy of the file inflates the text, while
    // the walk here only finds the chapters.
    Parse(nullptr);
    NoteDamage(*book.Damage);
    if (info_.Kind == umd::kTextBook) {
      pipe->FindChapters(info_.ChapterOffsets, info_.ContentLength, ChapterCount(), book.Damage);
      AddChapters(book, progress,
                  [pipe](std::size_t i) { return pipe->StoredChapter(i, kMaxStoredChapter); });
      book.SetFailureCheck([pipe] { return pipe->Failure(); });
    }
  } else {
    MemoryByteStream text;
    text.Create();
    Parse(&text);
    if (tooLarge_) {
      Close();
      return false;
    }
    NoteDamage(*book.Damage);
    if (info_.Kind == umd::kTextBook) {
      // The book keeps the whole text, and each chapter is written out of it
      // when the writer takes it.
      const std::uint64_t length =
          static_cast<std::uint64_t>(std::max<std::int64_t>(0, text.GetLength()));
      for (std::size_t i = 0; i < ChapterCount(); ++i) {
        const auto state =
            umd::ChapterStateIn(info_.ChapterOffsets, info_.ContentLength, i, length);
        if (state != BookDamage::ChapterState::Whole)
          book.Damage->SetChapter(static_cast<int>(i), state);
      }
      const std::shared_ptr<const std::uint8_t> whole = TakeText(text);
      AddChapters(book, progress,
                  [whole, length, offsets = info_.ChapterOffsets,
                   contentLength = info_.ContentLength](std::size_t i) {
                    const auto [start, end] = umd::KeptSpan(offsets, contentLength, i, length);
                    return umd::StoredChapterText(whole.get() + start, end - start,
                                                  kMaxStoredChapter);
                  });
    }
    text.Close();
  }
  if (progress) progress->Report(ProgressEnd, 0);

  StoreBookFields(book);
  Close();
  return true;
}

}  // namespace velisto

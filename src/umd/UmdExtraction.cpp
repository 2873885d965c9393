// Turning a walked UMD text book into chapters of a book project.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "book/TextBook.h"
#include "settings/ConversionSettings.h"
#include "streams/MemoryByteStream.h"
#include "text/CodePages.h"
#include "text/PathNames.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {
namespace {

constexpr size_t kInflateChunk = 64 * 1024;
constexpr int kTextChapter = 0;

// The stream's text, handed over and cut to its length.
std::shared_ptr<const std::uint8_t> TakeText(MemoryByteStream& text) {
  const auto length = static_cast<size_t>(std::max(0, text.GetLength()));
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
// stops at the content length (when the book gives one) and at kMaxBookText.
void UmdBook::InflateBlock(const std::vector<std::uint8_t>& payload, ByteStream& output) {
  const std::uint64_t total = static_cast<std::uint64_t>(std::max(0, output.GetLength()));
  std::uint64_t room = kMaxBookText > total ? kMaxBookText - total : 0;
  if (info_.ContentLength)
    room = std::min<std::uint64_t>(room, *info_.ContentLength > phaseWritten_
                                             ? *info_.ContentLength - phaseWritten_
                                             : 0);
  if (room == 0 || payload.empty()) return;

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
  z_stream& z = inflater.stream;
  if (!inflater.ready) {
    if (inflateInit(&z) != Z_OK) return;
    inflater.ready = true;
  } else if (inflateReset(&z) != Z_OK) {
    return;
  }
  z.next_in = const_cast<Bytef*>(payload.data());
  z.avail_in = static_cast<uInt>(payload.size());
  std::uint8_t* const piece = inflater.piece.get();
  int status = Z_OK;
  while (room > 0 && status == Z_OK) {
    z.next_out = piece;
    z.avail_out = static_cast<uInt>(kInflateChunk);
    status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR && z.avail_out == kInflateChunk) break;  // no progress possible
    const std::uint64_t produced = kInflateChunk - z.avail_out;
    const std::uint64_t kept = std::min(produced, room);
    if (kept > 0) output.Write(piece, 1, static_cast<std::uint32_t>(kept));
    phaseWritten_ += kept;
    room -= kept;
    if (status == Z_BUF_ERROR) status = Z_OK;  // output was full; go on
  }
}

// Where chapter i lies in a text of textLength bytes. Offsets past the text,
// or falling back, give a cut or empty chapter.
std::pair<std::uint64_t, std::uint64_t> UmdBook::ChapterSpan(int i,
                                                             std::uint64_t textLength) const {
  const auto& offsets = info_.ChapterOffsets;
  const std::uint64_t start = std::min<std::uint64_t>(offsets[i], textLength);
  std::uint64_t end = static_cast<size_t>(i) + 1 < offsets.size()
                          ? offsets[i + 1]
                          : info_.ContentLength.value_or(static_cast<std::uint32_t>(textLength));
  return {start, std::clamp(end, start, textLength)};
}

// The units as a chapter is stored: FF FE first, each paragraph separator
// turned into CR LF, and a 0 unit ending the chapter; an odd last byte pairs
// with 0. Measured first, then written in runs between the separators.
struct UmdBook::StoredShape {
  std::uint64_t Length = 0;      // bytes of the units kept
  std::uint64_t Separators = 0;  // paragraph separators among them
  bool OddUnit = false;          // an odd last byte kept as a unit of its own
  std::uint64_t Size() const { return 2 + Length + 2 * Separators + (OddUnit ? 2 : 0); }
};

namespace {

// The offset of the first unit from `from` on (even offsets, below `end`)
// that is 0 or a paragraph separator; `end` when there is none. Four units
// are tested at once: a lane is 0 after subtracting 1 borrows into its top bit.
std::uint64_t NextSpecialUnit(const std::uint8_t* units, std::uint64_t from, std::uint64_t end) {
  constexpr std::uint64_t kOnes = 0x0001000100010001;
  constexpr std::uint64_t kTops = 0x8000800080008000;
  constexpr std::uint64_t kSeparators = kOnes * umd::kParagraphSeparator;
  std::uint64_t k = from;
  for (; k + 8 <= end; k += 8) {
    std::uint64_t four;
    std::memcpy(&four, units + k, 8);
    const std::uint64_t separators = four ^ kSeparators;
    if ((((four - kOnes) & ~four) | ((separators - kOnes) & ~separators)) & kTops) break;
  }
  for (; k < end; k += 2) {
    const char16_t unit = static_cast<char16_t>(units[k] | units[k + 1] << 8);
    if (unit == 0 || unit == umd::kParagraphSeparator) return k;
  }
  return end;
}

}  // namespace

UmdBook::StoredShape UmdBook::ShapeOf(const std::uint8_t* units, std::uint64_t size) {
  const std::uint64_t even = size & ~std::uint64_t{1};
  StoredShape shape;
  shape.Length = even;
  bool ended = false;
  for (std::uint64_t k = NextSpecialUnit(units, 0, even); k < even;
       k = NextSpecialUnit(units, k + 2, even)) {
    if (units[k] == 0 && units[k + 1] == 0) {
      shape.Length = k;
      ended = true;
      break;
    }
    ++shape.Separators;
  }
  shape.OddUnit = !ended && size > even && units[even] != 0;
  return shape;
}

void UmdBook::WriteStored(const std::uint8_t* units, const StoredShape& shape, std::uint8_t* out) {
  *out++ = 0xFF;
  *out++ = 0xFE;
  std::uint64_t run = 0;
  // Within the kept units every special unit is a separator.
  for (std::uint64_t k = NextSpecialUnit(units, 0, shape.Length); k < shape.Length;
       k = NextSpecialUnit(units, k + 2, shape.Length)) {
    out = std::copy(units + run, units + k, out);
    out = std::copy_n("\x0D\x00\x0A\x00", 4, out);
    run = k + 2;
  }
  out = std::copy(units + run, units + shape.Length, out);
  if (shape.OddUnit) {
    *out++ = units[shape.Length];
    *out = 0;
  }
}

std::unique_ptr<EncodedText> UmdBook::GetChapterText(int i, ByteStream* text) {
  if (i < 0 || static_cast<size_t>(i) >= info_.ChapterOffsets.size() || !text) return nullptr;
  const auto [start, end] =
      ChapterSpan(i, static_cast<std::uint64_t>(std::max(0, text->GetLength())));
  std::vector<std::uint8_t> bytes(end - start);
  std::uint32_t got = 0;
  if (end > start && text->Seek(static_cast<std::int32_t>(start), ByteStream::kSeekSet))
    got = text->Read(bytes.data(), 1, static_cast<std::uint32_t>(end - start));
  const StoredShape shape = ShapeOf(bytes.data(), got);
  auto chapter = std::make_unique<EncodedText>();
  chapter->Resize(static_cast<std::int32_t>(shape.Size()));
  WriteStored(bytes.data(), shape, chapter->Data());
  return chapter;
}

std::string UmdBook::FallbackTitle() const { return AnsiFromUtf8(FileTitleOf(sourcePath_)); }

bool UmdBook::HoldsBook() const {
  return stream_ && valid_ == 1 &&
         (info_.Kind == umd::kTextBook || info_.Kind == umd::kPictureBook);
}

bool UmdBook::ExtractToBook(const std::string& projectPath, ReaderProgress* progress) {
  if (!HoldsBook()) return false;
  ConversionSettings settings(projectPath);
  TextBook book(&settings);
  book.OpenProject(projectPath, ModeCreate | ModeZip);
  return ExtractToBook(book, progress);
}

bool UmdBook::ExtractToBook(TextBook& book, ReaderProgress* progress) {
  if (!HoldsBook()) return false;
  if (progress) progress->Report(ProgressBegin, 0);

  MemoryByteStream text;
  text.Create();
  Parse(&text);

  ConversionSettings settings(book.Path);

  if (info_.Kind == umd::kTextBook) {
    const size_t titles = info_.ChapterTitles.size();
    if (progress) progress->Report(ProgressRange, static_cast<int>(titles));
    const size_t chapters = std::min(titles, info_.ChapterOffsets.size());
    // The book keeps the whole text, and each chapter is written out of it
    // when the writer takes it.
    const std::uint64_t length = static_cast<std::uint64_t>(std::max(0, text.GetLength()));
    const std::shared_ptr<const std::uint8_t> whole = TakeText(text);
    for (size_t i = 0; i < chapters; ++i) {
      const auto [start, end] = ChapterSpan(static_cast<int>(i), length);
      const std::uint8_t* units = whole.get() + start;
      const StoredShape shape = ShapeOf(units, end - start);
      book.AddChapter(
          [whole, units, shape](EncodedText& out) { WriteStored(units, shape, out.Data()); },
          static_cast<std::uint32_t>(shape.Size()), info_.ChapterTitles[i], kTextChapter, ".txt");
      if (progress) progress->Report(ProgressStep, static_cast<int>(i));
    }
  }
  text.Close();
  if (progress) progress->Report(ProgressEnd, 0);

  // A book without a title is named after its file, never after the project.
  settings.BookTitle = info_.Title.empty() && !sourcePath_.empty() ? FallbackTitle() : info_.Title;
  settings.BookFileName = settings.BookTitle;
  if (!info_.Cover.empty()) {
    settings.CoverPicture.SetData(info_.Cover.data(), static_cast<int>(info_.Cover.size()));
    settings.CoverPicture.ImageKind = umd::kCoverImageKind;
  } else {
    settings.CoverPicture.Clear();
  }
  const bool indexed = book.SaveIndex(&settings);
  const bool closed = book.CloseProject();
  Close();
  return indexed && closed;
}

}  // namespace velisto

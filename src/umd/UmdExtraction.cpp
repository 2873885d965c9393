// Turning a walked UMD text book into chapters of a book project.
#include <zlib.h>

#include <algorithm>
#include <cstring>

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

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return;
  z.next_in = const_cast<Bytef*>(payload.data());
  z.avail_in = static_cast<uInt>(payload.size());
  std::vector<std::uint8_t> piece(kInflateChunk);
  int status = Z_OK;
  while (room > 0 && status == Z_OK) {
    z.next_out = piece.data();
    z.avail_out = static_cast<uInt>(piece.size());
    status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR && z.avail_out == piece.size()) break;  // no progress possible
    const std::uint64_t produced = piece.size() - z.avail_out;
    const std::uint64_t kept = std::min(produced, room);
    if (kept > 0) output.Write(piece.data(), 1, static_cast<std::uint32_t>(kept));
    phaseWritten_ += kept;
    room -= kept;
    if (status == Z_BUF_ERROR) status = Z_OK;  // output was full; go on
  }
  inflateEnd(&z);
}

std::unique_ptr<EncodedText> UmdBook::GetChapterText(int i, ByteStream* text) {
  const auto& offsets = info_.ChapterOffsets;
  if (i < 0 || static_cast<size_t>(i) >= offsets.size() || !text) return nullptr;

  // Offsets past the text, or falling back, give a cut or empty chapter.
  const std::uint64_t textLength = static_cast<std::uint64_t>(std::max(0, text->GetLength()));
  const std::uint64_t start = std::min<std::uint64_t>(offsets[i], textLength);
  std::uint64_t end = static_cast<size_t>(i) + 1 < offsets.size()
                          ? offsets[i + 1]
                          : info_.ContentLength.value_or(static_cast<std::uint32_t>(textLength));
  end = std::clamp(end, start, textLength);

  std::vector<std::uint8_t> bytes(end - start + 2, 0);
  std::uint32_t got = 0;
  if (end > start && text->Seek(static_cast<std::int32_t>(start), ByteStream::kSeekSet))
    got = text->Read(bytes.data(), 1, static_cast<std::uint32_t>(end - start));

  std::string units("\xFF\xFE", 2);
  units.reserve(got + got / 8 + 2);
  // Runs of ordinary units are copied whole; a paragraph separator becomes
  // CR LF and a 0 unit ends the chapter.
  std::uint32_t run = 0;
  std::uint32_t k = 0;
  for (; k < got; k += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[k] | bytes[k + 1] << 8);
    if (unit != 0 && unit != umd::kParagraphSeparator) continue;
    units.append(reinterpret_cast<const char*>(bytes.data()) + run, k - run);
    if (unit == 0) break;
    units.append("\x0D\x00\x0A\x00", 4);
    run = k + 2;
  }
  if (k >= got) units.append(reinterpret_cast<const char*>(bytes.data()) + run, k - run);
  auto chapter = std::make_unique<EncodedText>();
  chapter->Append(units);
  return chapter;
}

std::string UmdBook::FallbackTitle() const { return AnsiFromUtf8(FileTitleOf(sourcePath_)); }

bool UmdBook::ExtractToBook(const std::string& projectPath, ReaderProgress* progress) {
  if (!stream_ || valid_ != 1 ||
      (info_.Kind != umd::kTextBook && info_.Kind != umd::kPictureBook))
    return false;
  if (progress) progress->Report(ProgressBegin, 0);

  MemoryByteStream text;
  text.Create();
  Parse(&text);

  ConversionSettings settings(projectPath);
  TextBook book(&settings);
  book.OpenProject(projectPath, ModeCreate | ModeZip);

  if (info_.Kind == umd::kTextBook) {
    const size_t titles = info_.ChapterTitles.size();
    if (progress) progress->Report(ProgressRange, static_cast<int>(titles));
    const size_t chapters = std::min(titles, info_.ChapterOffsets.size());
    for (size_t i = 0; i < chapters; ++i) {
      if (std::unique_ptr<EncodedText> chapter = GetChapterText(static_cast<int>(i), &text))
        book.AddChapter(*chapter, info_.ChapterTitles[i], kTextChapter, std::string(".txt"));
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

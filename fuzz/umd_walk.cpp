// The UMD walk, chapter extraction and a picture book's pictures over
// arbitrary bytes, in memory and in a file; the walk of the file must give
// the text the walk in memory gives, the chapters of the book made must be
// those read from the text, and every picture kept must be a
// known kind lying wholly inside the file.
#include <algorithm>
#include <cstdlib>

#include "FuzzTarget.h"
#include "book/Book.h"
#include "streams/FileByteStream.h"
#include "streams/MemoryByteStream.h"
#include "support/TempDir.h"
#include "umd/UmdBook.h"
#include "umd/UmdTextPipe.h"

namespace {

const std::string& ScratchFile() {
  static const velisto::test::TempDir dir;
  static const std::string path = dir / "book.umd";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  velisto::UmdBook book;
  const int kind = book.OpenMemory(data, static_cast<std::int32_t>(size));
  if (!kind) return 0;
  velisto::MemoryByteStream text;
  text.Create();
  book.Parse(&text);
  const int chapters = static_cast<int>(book.Info().ChapterOffsets.size());
  for (int i = 0; i < chapters && i < 4096; ++i) book.GetChapterText(i, &text);

  // The same bytes in a file, walked through the file stream.
  velisto::test::WriteFileBytes(ScratchFile(),
                                std::string(reinterpret_cast<const char*>(data), size));
  velisto::UmdBook fromFile;
  if (fromFile.OpenFile(ScratchFile()) != kind) std::abort();
  velisto::MemoryByteStream fileText;
  fileText.Create();
  fromFile.Parse(&fileText);
  if (fileText.GetLength() != text.GetLength() ||
      !std::equal(fileText.Data(), fileText.Data() + fileText.GetLength(), text.Data()))
    std::abort();
  // The kind identification read holds through the walk (a later kind chunk
  // that says otherwise is noted as damage), and both walks find the same.
  velisto::BookDamage inMemory, inFile;
  book.NoteDamage(inMemory);
  fromFile.NoteDamage(inFile);
  if (book.Info().Kind != kind || fromFile.Info().Kind != kind ||
      inMemory.Take().Notes != inFile.Take().Notes)
    std::abort();

  // The pipe's walk on a thread gives the chapters the walk into memory gives,
  // in order, and then the last ones again backwards (walking the file again).
  if (book.Info().Kind == 1) {
    // As a conversion has it: the pipe reads its own copy of the file.
    auto file = std::make_unique<velisto::FileByteStream>();
    if (!file->Open(ScratchFile(), "rb")) std::abort();
    velisto::UmdTextPipe pipe(std::move(file));
    const size_t count = std::min<size_t>(chapters, 64);
    pipe.FindChapters(book.Info().ChapterOffsets, book.Info().ContentLength, count);
    const size_t again = std::min<size_t>(count, 3);
    for (size_t k = 0; k < count + again; ++k) {
      const size_t i = k < count ? k : 2 * count - 1 - k;
      const std::unique_ptr<velisto::EncodedText> piped = pipe.StoredChapter(i, ~std::uint64_t{0});
      const std::unique_ptr<velisto::EncodedText> read =
          book.GetChapterText(static_cast<int>(i), &text);
      if (!piped || !read || piped->View() != read->View()) std::abort();
    }
  }

  // A picture book's pictures: each a known kind, wholly inside the file.
  if (book.Info().Kind == 2) {
    velisto::UmdBook pictures;
    if (pictures.OpenFile(ScratchFile()) != 2) std::abort();
    velisto::Book made;
    pictures.ExtractPictures(made);
    for (const velisto::PicturePage& page : made.Pictures) {
      if (page.Kind == velisto::ImageKind::None || page.Offset < 0 ||
          page.Offset + static_cast<std::int64_t>(page.Length) > static_cast<std::int64_t>(size))
        std::abort();
    }
    return 0;
  }

  velisto::UmdBook reader;
  if (reader.OpenMemory(data, static_cast<std::int32_t>(size)) != 1) return 0;
  velisto::Book made;
  if (!reader.ExtractToBook(made, nullptr)) return 0;
  for (int i = 0; i < made.ChapterCount() && i < 4096; ++i) {
    const std::unique_ptr<velisto::EncodedText> taken = made.TakeChapter(i);
    const std::unique_ptr<velisto::EncodedText> read = book.GetChapterText(i, &text);
    if (!taken || !read) std::abort();
    // The stored form starts with FF FE, which opening the chapter removes
    // (with a "?" after it).
    velisto::EncodedText expected;
    expected.LoadBytes(read->Data(), read->Size(), -1, -1);
    if (expected.View() != taken->View() || expected.Kind != taken->Kind) std::abort();
    // A chapter is handed out once.
    if (made.TakeChapter(i)) std::abort();
  }
  return 0;
}

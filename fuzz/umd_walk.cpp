// The UMD walk and chapter extraction over arbitrary bytes in memory; the
// chapters a book held in memory gives must be those read from the text.
#include <cstdlib>

#include "FuzzTarget.h"
#include "book/TextBook.h"
#include "streams/MemoryByteStream.h"
#include "umd/UmdBook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  velisto::UmdBook book;
  if (!book.OpenMemory(data, static_cast<std::int32_t>(size))) return 0;
  velisto::MemoryByteStream text;
  text.Create();
  book.Parse(&text);
  const int chapters = static_cast<int>(book.Info().ChapterOffsets.size());
  for (int i = 0; i < chapters && i < 4096; ++i) book.GetChapterText(i, &text);

  velisto::UmdBook reader;
  if (reader.OpenMemory(data, static_cast<std::int32_t>(size)) != 1) return 0;
  velisto::TextBook made;
  made.OpenProject("", velisto::ModeCreate | velisto::ModeMemory);
  if (!reader.ExtractToBook(made, nullptr)) return 0;
  velisto::TextBook project;
  if (!project.OpenProject(made, velisto::ModeLoad)) std::abort();
  for (int i = 0; i < project.ChapterCount() && i < 4096; ++i) {
    const std::unique_ptr<velisto::EncodedText> taken = project.TakeChapter(i);
    const std::unique_ptr<velisto::EncodedText> read = book.GetChapterText(i, &text);
    if (!taken || !read) std::abort();
    // The stored form starts with FF FE, which opening the chapter removes
    // (with a "?" after it).
    velisto::EncodedText expected;
    expected.LoadBytes(read->Data(), read->Size(), -1, -1);
    if (expected.View() != taken->View() || expected.Kind != taken->Kind) std::abort();
  }
  return 0;
}

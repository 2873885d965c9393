// The UMD walk and chapter extraction over arbitrary bytes in memory.
#include "FuzzTarget.h"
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
  return 0;
}

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "epub/EpubBookWriter.h"
#include "support/CodePageText.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

// A book of GBK chapters, some half a MB of documents: enough to start the
// pool of its output;
// some blank, some with markup and lines of nothing but spaces.
std::unique_ptr<Book> ManyChapters() {
  auto book = std::make_unique<Book>();
  book->SetTitle("书");
  for (int i = 0; i < 300; ++i) {
    std::string text;
    for (int line = 0; line < 40 + i % 7; ++line)
      text += "第" + std::to_string(i) + "章的第" + std::to_string(line) + "行，山水<风>&月。\r\n";
    if (i % 11 == 0) text = i % 2 ? "  \r\n　\r\n" : "";
    const std::string gbk = test::Gbk(text);
    EncodedText content;
    content.LoadBytes(gbk.data(), static_cast<std::int32_t>(gbk.size()), 0, 0);
    book->AddChapter(content, i % 13 == 0 ? "" : "第" + std::to_string(i + 1) + "章", ".txt");
  }
  return book;
}

// Chapter documents made and deflated on a pool of any size give the very
// bytes one thread writes.
TEST(EpubBookWriterTest, APoolOfAnySizeWritesTheBytesOneThreadWrites) {
  EpubMetadata meta;
  meta.Title = "书";
  meta.Language = "zh-CN";
  meta.Identifier = "urn:uuid:00000000-0000-8000-8000-000000000000";
  meta.Modified = 1700000000;
  const ConversionSettings settings;
  test::TempDir dir;
  std::string alone;
  for (const int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE(threads);
    const std::string path = dir / ("book" + std::to_string(threads) + ".epub");
    const std::unique_ptr<Book> book = ManyChapters();
    const WriteResult result = WriteBookAsEpub(
        *book, settings, path, meta, [] { return true; }, threads);
    ASSERT_EQ(result.How, WriteResult::End::Written) << result.Failure.Reason;
    const std::string bytes = test::ReadFileBytes(path);
    if (threads == 1) {
      ASSERT_FALSE(bytes.empty());
      alone = bytes;
    } else {
      EXPECT_TRUE(bytes == alone) << "byte for byte";
    }
  }
}

}  // namespace
}  // namespace velisto

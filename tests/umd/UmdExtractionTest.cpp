/*
 * Takes UMD files on disk through to a finished Book, first by ReadUmdBook and ExtractToBook and
 * then by a whole ConversionRun. The tests write a file into a temporary folder, read it, and
 * compare chapters, title, cover, progress reports and warnings. A failure comes back as a reason
 * beside a null book, not as a warning. The recording services and the run view only listen, so
 * their lists show which steps took place and in what order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "book/Book.h"
#include "convert/ConversionRun.h"
#include "formats/StandardFormats.h"
#include "platform/CodePageNames.h"
#include "platform/FileSystem.h"
#include "support/FakeRunView.h"
#include "support/RecordingServices.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"
#include "umd/UmdBook.h"
#include "umd/UmdReader.h"

namespace velisto {
namespace {

using test::RecordingProgress;
using test::RecordingServices;
using test::TempDir;
using test::UmdSource;
using test::Utf16Le;
using ::testing::ElementsAre;

// The common source, which tests change before writing it: clearing the title and cover or setting
// the kind gives the other cases. Each \n in a chapter is expected back as \r\n.
UmdSource ThreePoems() {
  UmdSource source;
  source.Title = "唐诗三首";
  source.Chapters = {{"静夜思", "床前明月光\n疑是地上霜\n"},
                     {"春晓", "春眠不觉晓\n"},
                     {"登鹳雀楼", "白日依山尽\n"}};
  source.Cover = "\x89PNG fake cover";
  return source;
}

// A missing chapter gives "<null>", which keeps it apart from a chapter that is there but empty.
std::string ChapterText(Book& book, int i) {
  std::unique_ptr<EncodedText> text = book.TakeChapter(i);
  if (!text) return "<null>";
  return std::string(text->ToUtf8(0)->View());
}

TEST(UmdExtractionTest, TextBookBecomesABookWithOneChapterPerUmdChapter) {
  TempDir dir;
  test::WriteFileBytes(dir / "poems.umd", test::WriteUmd(ThreePoems()));
  RecordingServices services;

  const std::unique_ptr<Book> book = ReadUmdBook(dir / "poems.umd", services).Made;
  ASSERT_TRUE(book);
  // Each report is a stage and a number. Stage 2 carries the number of chapters, 3 here, and stage
  // 3 the index of each chapter in turn, from 0 to 2.
  EXPECT_THAT(services.progress.reports, ElementsAre("1:0", "2:3", "3:0", "3:1", "3:2", "4:0"));
  EXPECT_THAT(services.warnings, ElementsAre());

  EXPECT_EQ(book->Kind, BookKind::Text);
  ASSERT_EQ(book->ChapterCount(), 3);
  EXPECT_EQ(book->ChapterAt(0)->Title, "静夜思");
  EXPECT_EQ(book->ChapterAt(2)->Extension, ".txt");
  EXPECT_EQ(ChapterText(*book, 0), "床前明月光\r\n疑是地上霜\r\n");
  EXPECT_EQ(ChapterText(*book, 2), "白日依山尽\r\n");
  EXPECT_EQ(book->Title(), "唐诗三首");
  const std::string cover(book->Cover.begin(), book->Cover.end());
  EXPECT_EQ(cover, "\x89PNG fake cover");

  std::unique_ptr<EncodedText> raw = book->TakeChapter(1);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->Kind, 3) << "stored with FF FE";
}

// With no title in the file, the book takes the file's name without its extension. Neither gap
// counts as a problem, so no warning is given.
TEST(UmdExtractionTest, BookWithoutTitleOrCoverIsNamedAfterItsFile) {
  TempDir dir;
  UmdSource source = ThreePoems();
  source.Title.clear();
  source.Cover.clear();
  test::WriteFileBytes(dir / "无题.umd", test::WriteUmd(source));
  RecordingServices services;

  const std::unique_ptr<Book> book = ReadUmdBook(dir / "无题.umd", services).Made;
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Title(), "无题");
  EXPECT_TRUE(book->Cover.empty());
  EXPECT_THAT(services.warnings, ElementsAre());
}

// This book has an offset and a title but no content block at all. Extraction still succeeds, and
// the chapter, from 0 to the end of an empty text, is empty.
TEST(UmdExtractionTest, MoreTitlesThanOffsetsEndsTheProgressShortOfItsRange) {
  std::string umd = test::UmdBuilder()
                        .Magic()
                        .Chunk(1, "\x01\0\0")
                        .Chunk(0x83, "")
                        .Block(test::U32(0))
                        .Chunk(0x84, "")
                        .Block("\x02" + Utf16Le("甲"))
                        .Bytes();
  UmdBook book;
  ASSERT_EQ(book.OpenMemory(umd.data(), static_cast<std::int32_t>(umd.size())), 1);
  RecordingProgress progress;
  Book project;
  ASSERT_TRUE(book.ExtractToBook(project, &progress));
  EXPECT_THAT(progress.reports, ElementsAre("1:0", "2:1", "3:0", "4:0"));
  EXPECT_EQ(project.ChapterCount(), 1);
  EXPECT_EQ(ChapterText(project, 0), "") << "an empty chapter is still a chapter";
}

// UmdBook itself accepts a picture book and answers 2; it is ReadUmdBook that turns it down. Each
// file fails before extraction starts, so no progress is reported, and a path that does not exist
// gives the system's own message.
TEST(UmdExtractionTest, FilesThatAreNoTextBookGiveNoBook) {
  TempDir dir;
  UmdSource picture = ThreePoems();
  picture.Kind = 2;
  test::WriteFileBytes(dir / "picture.umd", test::WriteUmd(picture));
  test::WriteFileBytes(dir / "random.umd", "\x12\x34 not a umd");
  test::WriteFileBytes(dir / "empty.umd", "");
  std::filesystem::create_directory(dir / "folder.umd");

  UmdBook book;
  EXPECT_EQ(book.OpenFile(dir / "picture.umd"), 2);

  RecordingServices services;
  const std::pair<const char*, const char*> cases[] = {
      {"picture.umd", "a UMD picture book: only text books are converted"},
      {"random.umd", "not a UMD e-book"},
      {"empty.umd", "not a UMD e-book"},
      {"folder.umd", "a folder, not a book"},
      {"missing.umd", "No such file or directory"},
  };
  for (const auto& [name, reason] : cases) {
    const ReadResult result = ReadUmdBook(dir / name, services);
    EXPECT_EQ(result.Made, nullptr) << name;
    EXPECT_EQ(result.Failure.Reason, reason) << name;
  }
  EXPECT_TRUE(services.progress.reports.empty());
  EXPECT_THAT(services.warnings, ElementsAre());
}

// Without an Open call before it, extraction returns false ahead of its first report and leaves
// the book given to it as it was.
TEST(UmdExtractionTest, ExtractWithoutAnIdentifiedBookDoesNothing) {
  UmdBook book;
  RecordingProgress progress;
  Book made;
  EXPECT_FALSE(book.ExtractToBook(made, &progress));
  EXPECT_TRUE(progress.reports.empty());
  EXPECT_EQ(made.ChapterCount(), 0);
}

// The run takes the UMD reader from its table and hands its book to the writer.
class BookChecker : public BookWriter {
 public:
  // Takes every chapter, as a real writer would, and counts those that are not null. It writes no
  // file, and the default result stands for success.
  WriteResult Write(const std::string&, Book& book, const WriteContext&) override {
    chapters.push_back(book.ChapterCount());
    for (int i = 0; i < book.ChapterCount(); ++i) taken += book.TakeChapter(i) ? 1 : 0;
    return {};
  }
  std::vector<int> chapters;
  int taken = 0;
};

TEST(UmdExtractionTest, BatchRunHandsTheBookToTheWriterAndLeavesNoTemporaryFile) {
  TempDir dir;
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may make the pointer from getenv invalid. After that the pointer
  // serves only to tell a variable that was not set from one that was empty.
  const std::string oldTmp = old ? old : "";
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  test::WriteFileBytes(dir / "Poems.UMD", test::WriteUmd(ThreePoems()));
  test::WriteFileBytes(dir / "bad.umd", "junk");

  test::FakeRunView view({dir / "Poems.UMD", dir / "bad.umd"});
  BookChecker writer;
  ConversionRun run(StandardReaders(), &writer);
  run.Run(view.Request(dir / "out"), view, {});
  // TMPDIR belongs to the whole process, so it is put back before the checks, and later tests do
  // not get a folder that is gone.
  old ? setenv("TMPDIR", oldTmp.c_str(), 1) : unsetenv("TMPDIR");

  // The writer is called once: the junk file is refused by the reader and the run goes on without
  // it. The upper-case extension of the first file still finds the UMD reader.
  EXPECT_THAT(writer.chapters, ElementsAre(3));
  EXPECT_EQ(writer.taken, 3);
  EXPECT_THAT(view.Log(), ElementsAre("处理 Poems.UMD", " OK!Poems.UMD处理完毕! ", "处理 bad.umd",
                                      " NO!不支持格式或为图片集!"));
  // is_empty throws when the path does not exist, so this also shows that the run did make its
  // folder under the new TMPDIR.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp/VELISTO"));
  EXPECT_THAT(view.Events(), ::testing::Contains("file-range 3"));
}

}  // namespace
}  // namespace velisto

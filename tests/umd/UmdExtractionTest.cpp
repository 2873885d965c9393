#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "book/TextBook.h"
#include "convert/ConversionRun.h"
#include "support/FakeRunView.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "platform/CodePageNames.h"
#include "text/CodePages.h"
#include "platform/FileSystem.h"
#include "umd/UmdBook.h"
#include "umd/UmdReader.h"

namespace velisto {
namespace {

using test::TempDir;
using test::UmdSource;
using test::Utf16Le;
using ::testing::ElementsAre;

class RecordingProgress : public ReaderProgress {
 public:
  int Report(int code, int value) override {
    reports.push_back(std::to_string(code) + ":" + std::to_string(value));
    return 0;
  }
  std::vector<std::string> reports;
};

class FakeServices : public ReaderServices {
 public:
  explicit FakeServices(std::string folder) : folder_(std::move(folder)) {}
  std::string NewTempProjectPath() override {
    const std::string path = folder_ + "/DNX" + std::to_string(++made) + ".tmp";
    test::WriteFileBytes(path, "");
    return path;
  }
  ReaderProgress& Progress() override { return progress; }
  void Warn(const std::string& text) override { ADD_FAILURE() << "warned: " << text; }
  RecordingProgress progress;
  int made = 0;

 private:
  std::string folder_;
};

UmdSource ThreePoems() {
  UmdSource source;
  source.Title = "唐诗三首";
  source.Chapters = {{"静夜思", "床前明月光\n疑是地上霜\n"},
                     {"春晓", "春眠不觉晓\n"},
                     {"登鹳雀楼", "白日依山尽\n"}};
  source.Cover = "\x89PNG fake cover";
  return source;
}

std::string ChapterText(TextBook& book, int i) {
  std::unique_ptr<EncodedText> text = book.OpenChapter(i);
  if (!text) return "<null>";
  return Utf8FromAnsi(text->ToAnsi(kCodePageAnsi)->View());
}

TEST(UmdExtractionTest, TextBookBecomesAProjectWithOneChapterPerUmdChapter) {
  TempDir dir;
  test::WriteFileBytes(dir / "poems.umd", test::WriteUmd(ThreePoems()));
  FakeServices services(dir.Path());

  const std::unique_ptr<TextBook> project = UmdToTempProject(dir / "poems.umd", services).Project;
  ASSERT_TRUE(project);
  EXPECT_TRUE(project->InMemory());
  EXPECT_EQ(services.made, 0) << "no temporary file";
  EXPECT_THAT(services.progress.reports,
              ElementsAre("1:0", "2:3", "3:0", "3:1", "3:2", "4:0"));

  TextBook book;
  ASSERT_TRUE(book.OpenProject(*project, ModeLoad));
  EXPECT_EQ(book.ProjectKind, kProjectArchive);
  ASSERT_EQ(book.ChapterCount(), 3);
  EXPECT_EQ(book.ChapterAt(0)->Title, AnsiFromUtf8("静夜思"));
  EXPECT_EQ(book.ChapterAt(2)->StoredName, "files\\003.txt");
  EXPECT_EQ(ChapterText(book, 0), "床前明月光\r\n疑是地上霜\r\n");
  EXPECT_EQ(ChapterText(book, 2), "白日依山尽\r\n");
  EXPECT_EQ(book.Settings.BookTitle, AnsiFromUtf8("唐诗三首"));
  EXPECT_EQ(book.Settings.BookFileName, AnsiFromUtf8("唐诗三首"));
  EXPECT_EQ(book.Settings.CoverPicture.ImageKind, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(book.Settings.CoverPicture.Data()),
                        book.Settings.CoverPicture.Size),
            "\x89PNG fake cover");

  std::unique_ptr<EncodedText> raw = book.OpenChapter(1);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->Kind, 3) << "stored with FF FE";
}

TEST(UmdExtractionTest, BookWithoutTitleOrCoverIsNamedAfterItsFile) {
  TempDir dir;
  UmdSource source = ThreePoems();
  source.Title.clear();
  source.Cover.clear();
  test::WriteFileBytes(dir / "无题.umd", test::WriteUmd(source));
  FakeServices services(dir.Path());

  TextBook book;
  const std::unique_ptr<TextBook> project = UmdToTempProject(dir / "无题.umd", services).Project;
  ASSERT_TRUE(project);
  ASSERT_TRUE(book.OpenProject(*project, ModeLoad));
  EXPECT_EQ(book.Settings.BookTitle, AnsiFromUtf8("无题"));
  EXPECT_EQ(book.Settings.BookFileName, AnsiFromUtf8("无题"));
  EXPECT_EQ(book.Settings.CoverPicture.Size, 0);
  EXPECT_EQ(book.Settings.CoverPicture.ImageKind, 0);
}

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
  TempDir dir;
  RecordingProgress progress;
  ASSERT_TRUE(book.ExtractToBook(dir / "p.zip", &progress));
  EXPECT_THAT(progress.reports, ElementsAre("1:0", "2:1", "3:0", "4:0"));
  TextBook project;
  ASSERT_TRUE(project.OpenProject(dir / "p.zip", ModeLoad));
  EXPECT_EQ(project.ChapterCount(), 1);
  EXPECT_EQ(ChapterText(project, 0), "") << "an empty chapter is still a chapter";
}

TEST(UmdExtractionTest, FilesThatAreNoTextBookLeaveNoProject) {
  TempDir dir;
  UmdSource picture = ThreePoems();
  picture.Kind = 2;
  test::WriteFileBytes(dir / "picture.umd", test::WriteUmd(picture));
  test::WriteFileBytes(dir / "random.umd", "\x12\x34 not a umd");
  test::WriteFileBytes(dir / "empty.umd", "");
  std::filesystem::create_directory(dir / "folder.umd");

  UmdBook book;
  EXPECT_EQ(book.OpenFile(dir / "picture.umd"), 2);

  TempDir temp;
  FakeServices services(temp.Path());
  const std::pair<const char*, const char*> cases[] = {
      {"picture.umd", "a UMD picture book: only text books are converted"},
      {"random.umd", "not a UMD e-book"},
      {"empty.umd", "not a UMD e-book"},
      {"folder.umd", "a folder, not a book"},
      {"missing.umd", "No such file or directory"},
  };
  for (const auto& [name, reason] : cases) {
    const ReadResult result = UmdToTempProject(dir / name, services);
    EXPECT_EQ(result.Project, nullptr) << name;
    EXPECT_EQ(result.Failure.Reason, reason) << name;
  }
  EXPECT_EQ(services.made, 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
  EXPECT_TRUE(services.progress.reports.empty());
}

TEST(UmdExtractionTest, ExtractWithoutAnIdentifiedBookDoesNothing) {
  UmdBook book;
  RecordingProgress progress;
  TempDir dir;
  EXPECT_FALSE(book.ExtractToBook(dir / "p.zip", &progress));
  EXPECT_TRUE(progress.reports.empty());
  EXPECT_EQ(FileExists(dir / "p.zip"), 0);
}

// The run takes the UMD reader from its table and removes the project after writing.
class ProjectChecker : public ProjectWriter {
 public:
  WriteResult WriteProjectAsTxt(const std::string&, TextBook& project,
                                const WriteContext&) override {
    TextBook book;
    if (book.OpenProject(project, ModeLoad)) chapters.push_back(book.ChapterCount());
    book.CloseProject();
    return {};
  }
  std::vector<int> chapters;
};

TEST(UmdExtractionTest, BatchRunConvertsThroughATemporaryProjectAndDeletesIt) {
  TempDir dir;
  const char* old = std::getenv("TMPDIR");
  const std::string oldTmp = old ? old : "";
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  test::WriteFileBytes(dir / "Poems.UMD", test::WriteUmd(ThreePoems()));
  test::WriteFileBytes(dir / "bad.umd", "junk");

  test::FakeRunView view({dir / "Poems.UMD", dir / "bad.umd"});
  ProjectChecker writer;
  ConversionRun run(StandardReaders(), &writer);
  run.Run(view.Request(dir / "out"), view, {});
  old ? setenv("TMPDIR", oldTmp.c_str(), 1) : unsetenv("TMPDIR");

  EXPECT_THAT(writer.chapters, ElementsAre(3));
  EXPECT_THAT(view.Log(), ElementsAre("处理 Poems.UMD", " OK!Poems.UMD处理完毕! ", "处理 bad.umd",
                                      " NO!不支持格式或为图片集!"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp/VELISTO"));
  EXPECT_THAT(view.Events(), ::testing::Contains("file-range 3"));
}

}  // namespace
}  // namespace velisto

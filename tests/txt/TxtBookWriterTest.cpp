/*
 * Checks which files a book turns into: their names, bytes, order and grouping, as a folder or as
 * a ZIP archive. Each test describes its chapters in UTF-8, MakeBook turns them into a Book of GBK
 * text, and the fixture's Write sends that through a BookOutputPlace into the save folder. The
 * results are then read back from disk by FolderFiles, ZipEntries or Output and compared. The
 * tests steer the writer through the fixture's settings, save folder and stop source, which must
 * be set before Write is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include "convert/BookOutputPlace.h"
#include "fix/FixPresets.h"
#include "formats/StandardFormats.h"
#include "platform/Charsets.h"
#include "platform/FileSystem.h"
#include "support/CodePageText.h"
#include "support/TempDir.h"
#include "text/CodePages.h"
#include "writer/OutputNames.h"

namespace velisto {
namespace {

using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

struct ChapterSource {
  std::string Title;  // UTF-8
  std::string Text;   // UTF-8
  // False makes the chapter's maker return null, which stands for a chapter a reader cannot
  // deliver.
  bool Readable = true;
};

// A book's chapters as GBK text, with its title.
struct BookSource {
  std::vector<ChapterSource> Chapters;
  std::string Title = "书";  // UTF-8
  bool Made = false;         // each chapter made when taken rather than stored
};

BookSource Source(std::vector<ChapterSource> chapters, std::string title = "书") {
  // Made is not listed, so it keeps its default of false.
  return {std::move(chapters), std::move(title)};
}

std::unique_ptr<EncodedText> GbkText(const std::string& utf8) {
  auto content = std::make_unique<EncodedText>();
  const std::string gbk = test::Gbk(utf8);
  content->LoadBytes(gbk.data(), static_cast<std::int32_t>(gbk.size()), 0, 0);
  return content;
}

// A new book of the source, as a reader fills one.
std::unique_ptr<Book> MakeBook(const BookSource& source) {
  auto book = std::make_unique<Book>();
  book->SetTitle(source.Title);
  for (const ChapterSource& c : source.Chapters) {
    const std::string& title = c.Title;
    // An unreadable chapter goes through a maker even when the book stores its chapters, because
    // the failure only shows when the text is taken. The lambda copies c, so it does not depend on
    // the source living as long as the book.
    if (source.Made || !c.Readable) {
      book->AddChapter(
          [c]() -> std::unique_ptr<EncodedText> { return c.Readable ? GbkText(c.Text) : nullptr; },
          title, ".txt");
    } else {
      book->AddChapter(*GbkText(c.Text), title, ".txt");
    }
  }
  return book;
}

// Every file in a folder: UTF-8 name -> content as UTF-8 (from GBK).
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  // The map sorts by name, so tests using it say nothing about the order of writing. The content
  // is decoded from GBK; tests of other encodings read the raw bytes instead.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = test::FromGbk(test::ReadFileBytes(entry.path()));
  return files;
}

// Entries of an archive in order: UTF-8 name -> raw bytes.
std::vector<std::pair<std::string, std::string>> ZipEntries(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  // An archive that cannot be opened looks like one without entries, so a test must expect some
  // entries to notice a missing file.
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t info;
    zip_stat_index(archive, i, 0, &info);
    std::string bytes(info.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    zip_fread(file, bytes.data(), info.size);
    zip_fclose(file);
    entries.emplace_back(zip_get_name(archive, i, 0), bytes);
  }
  zip_close(archive);
  return entries;
}

// The two Write overloads share one path: the first builds the book and hands it to the second.
// Tests that loop over cases point save at a new temporary folder for each, since earlier outputs
// would otherwise push the names on to the next free one.
class TxtWriterTest : public ::testing::Test {
 protected:
  // Writes a new book of the source through the run's writer into the save folder.
  WriteResult Write(const BookSource& book, const std::string& source = "/books/Book.umd") {
    const std::unique_ptr<Book> made = MakeBook(book);
    return Write(*made, source);
  }
  WriteResult Write(Book& book, const std::string& source = "/books/Book.umd") {
    CreateDirectoryTree(save);  // the run makes the save folder first
    // A new writer for each call, so two writes share only what lies in the save folder.
    BookOutputPlace writer{StandardOutputFormats()};
    return writer.Write(source, book, {settings, save, stop.get_token()});
  }
  TempDir dir;
  // Built from dir, so it has to be declared after it: members are initialized in the order of
  // declaration.
  std::string save = dir / "save";
  ConversionSettings settings;
  std::stop_source stop;  // asked before each chapter
};

const std::vector<ChapterSource> kABC = {{"A", "aaa"}, {"B", "bbb"}, {"C", "ccc"}};

// Rule 7 is no known rule and must name the files as rule 0 does. With TextCompress at 1 the files
// land in a folder named after the source file without its extension, here Book.
TEST_F(TxtWriterTest, NamingRulesForOneFilePerChapter) {
  const struct {
    int rule;
    std::vector<std::string> names;
  } cases[] = {
      {0, {"A.txt", "B.txt", "C.txt"}},
      {1, {"001_A.txt", "002_B.txt", "003_C.txt"}},
      {2, {"第001篇.txt", "第002篇.txt", "第003篇.txt"}},
      {3, {"书_001.txt", "书_002.txt", "书_003.txt"}},
      {7, {"A.txt", "B.txt", "C.txt"}},
  };
  settings.TextCompress = 1;
  for (const auto& c : cases) {
    TempDir run;
    save = run / "save";
    settings.TextNameWay = c.rule;
    Write(Source(kABC));
    const auto files = FolderFiles(save + "/Book");
    // An assertion rather than an expectation, because at() below throws when a name is missing.
    ASSERT_EQ(files.size(), 3u) << c.rule;
    EXPECT_EQ(files.at(c.names[0]), "aaa") << "only the chapter text, no title line";
    EXPECT_EQ(files.at(c.names[1]), "bbb");
    EXPECT_EQ(files.at(c.names[2]), "ccc");
  }
}

// The number comes from the chapter's place in the book, not from a count of files written: B
// gives no file, yet C stays 003.
TEST_F(TxtWriterTest, UnreadableChapterKeepsTheNumbersOfTheOthers) {
  settings.TextCompress = 1;
  settings.TextNameWay = 1;
  Write(Source({{"A", "a"}, {"B", "b", false}, {"C", "c"}}));
  EXPECT_THAT(FolderFiles(save + "/Book"),
              UnorderedElementsAre(Pair("001_A.txt", "a"), Pair("003_C.txt", "c")));
}

// Both chapters want A.txt, and the later one replaces the earlier instead of getting a number.
TEST_F(TxtWriterTest, SameTitleTwiceKeepsTheLaterChapter) {
  settings.TextCompress = 1;
  Write(Source({{"A", "first"}, {"A", "second"}}));
  EXPECT_THAT(FolderFiles(save + "/Book"), ElementsAre(Pair("A.txt", "second")));
}

// One chapter as a merged file holds it: Block("1", "a") is "1\r\na\r\n", 6 bytes.
std::string Block(const std::string& title, const std::string& text) {
  return title + "\r\n" + text + "\r\n";
}

TEST_F(TxtWriterTest, MergeSchemes) {
  // Sized against the 1 KB limit: a block of k600 has 1 + 2 + 600 + 2 = 605 bytes, so one fits and
  // two (1210) do not. Chapter 2 thus opens a second file, but chapter 3, being the last, still
  // joins it. A block of k5000 is over the limit alone, and the small chapters around it stay out
  // of its file.
  const std::string k600(600, 'x');
  const std::string k5000(5000, 'y');
  const struct {
    const char* name;
    int merge, perFile, sizeKb;
    std::vector<ChapterSource> chapters;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"two chapters per file",
       1,
       2,
       0,
       {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}},
       {{"T001.txt", Block("1", "a") + Block("2", "b")},
        {"T002.txt", Block("3", "c") + Block("4", "d")},
        {"T003.txt", Block("5", "e")}}},
      {"chapters below 1 per file count as 1",
       1,
       0,
       0,
       {{"1", "a"}, {"2", "b"}},
       {{"T001.txt", Block("1", "a")}, {"T002.txt", Block("2", "b")}}},
      {"by size: the last chapter joins the file it overflows",
       2,
       0,
       1,
       {{"1", k600}, {"2", k600}, {"3", k600}},
       {{"T001.txt", Block("1", k600)}, {"T002.txt", Block("2", k600) + Block("3", k600)}}},
      {"by size: a large chapter gets a file of its own",
       2,
       0,
       1,
       {{"1", "a"}, {"2", k5000}, {"3", "c"}, {"4", "d"}},
       {{"T001.txt", Block("1", "a")},
        {"T002.txt", Block("2", k5000)},
        {"T003.txt", Block("3", "c") + Block("4", "d")}}},
      {"by size: an unreadable chapter adds only a line break",
       2,
       0,
       10,
       {{"1", "a"}, {"2", "b", false}, {"3", "c"}},
       {{"T001.txt", Block("1", "a") + "\r\n" + Block("3", "c")}}},
      {"all in one",
       3,
       0,
       0,
       {{"1", "a"}, {"2", "b", false}, {"3", "c"}},
       {{"T.txt", Block("1", "a") + "\r\n" + Block("3", "c")}}},
      {"unknown scheme writes nothing", 4, 0, 0, {{"1", "a"}}, {}},
  };
  settings.TextCompress = 1;
  for (const auto& c : cases) {
    TempDir run;
    save = run / "save";
    settings.TextMerge = c.merge;
    settings.TextMergeChapter = c.perFile;
    settings.TextMergeSize = c.sizeKb;
    Write(Source(c.chapters, "T"));
    // For the unknown scheme the folder must still exist, since listing a missing one throws; it
    // is expected to be empty.
    EXPECT_EQ(FolderFiles(save + "/Book"), c.files) << c.name;
  }
}

// A merged file is in one encoding, its title lines too, mapped as its text
// is; names stay UTF-8.
TEST_F(TxtWriterTest, Big5OutputHoldsItsTitleLinesInBig5) {
  settings.TextCompress = 1;
  settings.TextMerge = 3;
  settings.CodePageOut = "big5";
  // The simplified 为后 comes out as the traditional 為後, and the book title 书 as 書 in the file name
  // too: the mapping of characters reaches the name, the Big5 encoding does not.
  Write(Source({{"第一章", "为后"}, {"二", "来"}}, "书"));
  const auto big5 = [](std::string_view utf8) {
    return Recode(utf8, kCodePageUtf8, kCodePageBig5);
  };
  EXPECT_EQ(test::ReadFileBytes(save + "/Book/書.txt"), big5("第一章\r\n為後\r\n二\r\n來\r\n"));
}

TEST_F(TxtWriterTest, UnicodeOutputIsUtf16WithByteOrderMark) {
  settings.TextCompress = 1;
  settings.TextFormat = 1;
  Write(Source({{"A", "abc"}, {"B", "甲\n"}}));
  // The length is given because the text holds zero bytes: two for the mark and two for each of
  // the three letters. The letters stand in a literal of their own, as a would extend the \xFE
  // escape.
  EXPECT_EQ(test::ReadFileBytes(save + "/Book/A.txt"), std::string("\xFF\xFE"
                                                                   "a\0b\0c\0",
                                                                   8));
  // 甲 is U+7532, so its low byte 32 comes first. The lone line feed stays a lone line feed.
  EXPECT_EQ(test::ReadFileBytes(save + "/Book/B.txt"), std::string("\xFF\xFE\x32\x75\n\0", 6));
}

TEST_F(TxtWriterTest, ZipOutputHoldsTheFilesInOrderAndFreeNamesAreFound) {
  const BookSource project = Source({{"静夜思", "床前"}, {"A", "a"}});
  // An archive keeps the source's extension in its name, and a number goes in before that
  // extension: the second write gives Book_1.JAR.zip.
  Write(project, "/books/Book.JAR");
  Write(project, "/books/Book.JAR");
  ASSERT_EQ(FileExists(save + "/Book.JAR.zip"), 1);
  const auto entries = ZipEntries(save + "/Book_1.JAR.zip");
  // The entries follow the chapters, not the alphabet: sorted by bytes, A.txt would come first.
  EXPECT_THAT(entries, ElementsAre(Pair("静夜思.txt", test::Gbk("床前")), Pair("A.txt", "a")));

  // With Book_1 to Book_99 taken, the numbering goes on and replaces none.
  for (int k = 2; k <= 99; ++k)
    test::WriteFileBytes(save + "/Book_" + std::to_string(k) + ".JAR.zip", "old");
  Write(Source({{"B", "b"}}), "/books/Book.JAR");
  EXPECT_THAT(ZipEntries(save + "/Book_100.JAR.zip"), ElementsAre(Pair("B.txt", "b")));
  EXPECT_EQ(test::ReadFileBytes(save + "/Book_99.JAR.zip"), "old");
}

TEST_F(TxtWriterTest, FolderOutputFindsAFreeFolder) {
  settings.TextCompress = 1;
  const BookSource project = Source({{"A", "a"}});
  Write(project);
  Write(project);
  EXPECT_EQ(FileExists(save + "/Book/A.txt"), 1);
  EXPECT_EQ(FileExists(save + "/Book_1/A.txt"), 1);
}

TEST_F(TxtWriterTest, BookWithoutFilesLeavesAValidEmptyArchive) {
  // Two ways to get no files: a book without chapters, and a chapter under the unknown merge
  // scheme 4. Both must leave an archive that opens and has no entries.
  for (const auto& chapters :
       {std::vector<ChapterSource>{}, std::vector<ChapterSource>{{"A", "a"}}}) {
    TempDir run;
    save = run / "save";
    settings.TextMerge = chapters.empty() ? 0 : 4;
    Write(Source(chapters));
    int error = 0;
    zip_t* archive = zip_open((save + "/Book.umd.zip").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 0);
    zip_close(archive);
  }
}

TEST_F(TxtWriterTest, HostileTitlesStayInsideTheBookFolder) {
  settings.TextCompress = 1;
  Write(Source({{"../x", "1"}, {"a/b", "2"}, {"..", "3"}, {"", "4"}, {"c:*?\"<>|", "5"}},
               "../../escape"),
        "/books/../..");
  std::vector<std::string> top;
  for (const auto& e : std::filesystem::directory_iterator(save))
    top.push_back(e.path().filename());
  // A title that climbed out of the book's folder would add a second item to save. The last check
  // covers one level further up, where ../x would land if it were joined to save itself.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_THAT(FolderFiles(save + "/" + top[0]),
              UnorderedElementsAre(Pair(".._x.txt", "1"), Pair("a_b.txt", "2"), Pair("_.txt", "4"),
                                   Pair("c_______.txt", "5")));
  EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
}

TEST_F(TxtWriterTest, LongNamesAreCutAtACharacterBoundary) {
  const std::string longTitle = std::string(100, 'x') + std::string(200, 'y');
  EXPECT_LE(FileNameWithin("", longTitle, ".umd.zip").size(), 255u);
  // Each character takes 3 bytes. The prefix and suffix use 8 of the 255, and the 247 left are 82
  // characters and one byte, so a cut by bytes alone would split a character.
  const std::string chinese =
      ("长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"
       "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"
       "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长");
  const std::string name = FileNameWithin("001_", chinese, ".txt");
  EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(InvalidUtf8At(name), std::string::npos) << "cut at a character boundary";
}

// Names are made safe character by character: a byte that starts no UTF-8
// character, or a character cut short, never takes the separator after it
// along.
TEST_F(TxtWriterTest, SafeNamesGoCharacterByCharacter) {
  // E4 announces a character of three bytes. Code that skipped three without looking would swallow
  // the slash after \xE4\xB8 and leave it in the name.
  const std::pair<std::string, std::string> cases[] = {
      {"\x80/x", "\x80_x"},       {"\x80\\y", "\x80_y"},
      {"\xE4\xB8/", "\xE4\xB8_"},  // a character without its last byte
      {"\xFF\\", "\xFF_"},        {"中/文|", "中_文_"},
  };
  for (const auto& [title, safe] : cases) EXPECT_EQ(SafeFileName(title), safe) << title;
}

TEST_F(TxtWriterTest, EveryFileLandsAtTheTopLevelWhateverItsTitle) {
  for (int compress : {0, 1}) {
    SCOPED_TRACE(compress);
    TempDir run;
    save = run / "save";
    settings.TextCompress = compress;
    Write(Source({{"€/../x", "1"}, {"€\\y", "2"}}));
    // One matcher serves both forms, as a map and a list of entries both hold pairs of name and
    // content. A slash left in an archive entry's name would mean a subfolder to whoever unpacks
    // it.
    const auto expected = UnorderedElementsAre(Pair("€_.._x.txt", "1"), Pair("€_y.txt", "2"));
    if (compress)
      EXPECT_THAT(FolderFiles(save + "/Book"), expected);
    else
      EXPECT_THAT(ZipEntries(save + "/Book.umd.zip"), expected);
  }
}

// Long titles are cut, by the book (127 units) and to fit a name (255
// bytes); two cut alike keep their chapters apart by number, where the later
// would replace the earlier.
TEST_F(TxtWriterTest, TitlesCutStayApart) {
  settings.TextCompress = 1;
  const std::string start(130, 'x');
  std::string han;
  for (int i = 0; i < 90; ++i) han += "长";  // 270 bytes of UTF-8, 90 units
  // The first two titles have 131 units and become alike once cut to 127. The last two have 91
  // units, so the book keeps them whole, but their 273 bytes do not fit a file name: 246 bytes, 4
  // for ~004 and 4 for .txt make 254, and one more character would make 257. The number is the
  // chapter's place in the book, hence 004 and 005.
  Write(Source({{start + "a", "1"},
                {start + "b", "2"},
                {"short", "3"},
                {han + "甲", "4"},
                {han + "乙", "5"}}));
  EXPECT_THAT(
      FolderFiles(save + "/Book"),
      UnorderedElementsAre(Pair(std::string(127, 'x') + "~001.txt", "1"),
                           Pair(std::string(127, 'x') + "~002.txt", "2"), Pair("short.txt", "3"),
                           Pair(han.substr(0, 246) + "~004.txt", "4"),
                           Pair(han.substr(0, 246) + "~005.txt", "5")));
}

TEST_F(TxtWriterTest, AStoppedBookLeavesNothing) {
  for (const int compress : {0, 1}) {
    SCOPED_TRACE("compress " + std::to_string(compress));
    TempDir run;
    save = run / "save";
    settings.TextCompress = compress;
    // A stop cannot be taken back, so the second round needs a new source.
    stop = std::stop_source();
    // The stop comes while the second chapter is made: the third is never taken.
    auto book = std::make_unique<Book>();
    bool thirdTaken = false;
    book->AddChapter(*GbkText("a"), "A", ".txt");
    // The maker asks for the stop and still returns its text, so the writer has a finished chapter
    // in hand and must drop it together with the first.
    book->AddChapter(
        [this] {
          stop.request_stop();
          return GbkText("b");
        },
        "B", ".txt");
    book->AddChapter(
        [&] {
          thirdTaken = true;
          return GbkText("c");
        },
        "C", ".txt");
    EXPECT_EQ(Write(*book).How, WriteResult::End::Stopped);
    EXPECT_FALSE(thirdTaken);
    // The save folder itself remains, but neither a partly filled book folder nor an unfinished
    // archive may be left in it.
    EXPECT_TRUE(std::filesystem::is_empty(save));

    // Now the stop is there before the first chapter, so not even one is written.
    stop.request_stop();
    EXPECT_EQ(Write(Source({{"A", "a"}})).How, WriteResult::End::Stopped);
    EXPECT_TRUE(std::filesystem::is_empty(save));
  }
}

// Every file under a folder, archives opened: relative name -> bytes.
std::map<std::string, std::string> Output(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(e.path(), folder);
    if (e.path().extension() == ".zip") {
      // An entry is keyed as archive:entry, such as Book.umd.zip:A.txt, so one map can describe a
      // folder and an archive alike.
      for (const auto& [entry, bytes] : ZipEntries(e.path())) files[name + ":" + entry] = bytes;
    } else {
      files[name] = test::ReadFileBytes(e.path());
    }
  }
  return files;
}

TEST_F(TxtWriterTest, ChaptersMadeWhenTakenWriteWhatStoredChaptersWrite) {
  // A title beyond what a book keeps, HTML, an unreadable chapter, an empty
  // one and text the script mapping changes.
  BookSource source = Source({{std::string(300, 't'), "<p>甲&nbsp;乙</p><br>丙"},
                              {"B", "b", false},
                              {"C", ""},
                              {"D", "發現\n臺灣"}});
  for (int merge : {0, 1, 3}) {
    for (int compress : {0, 1}) {
      SCOPED_TRACE("merge " + std::to_string(merge) + " compress " + std::to_string(compress));
      settings.TextMerge = merge;
      settings.TextMergeChapter = 2;
      settings.TextCompress = compress;
      settings.Htm2Txt = 1;
      // Indexed by made: 0 holds the output of stored chapters, 1 that of chapters made when
      // taken.
      std::map<std::string, std::string> outputs[2];
      for (const bool made : {false, true}) {
        TempDir run;
        save = run / "save";
        source.Made = made;
        EXPECT_EQ(Write(source).How, WriteResult::End::Written);
        outputs[made] = Output(save);
      }
      // Without this, two runs that both wrote nothing would count as equal.
      EXPECT_FALSE(outputs[0].empty());
      EXPECT_EQ(outputs[1], outputs[0]);
    }
  }
}

}  // namespace
}  // namespace velisto

namespace velisto {
namespace {

// Chapters prepared (decoded, fixed, mapped), encoded and deflated on a
// pool of the book's threads give the files and the bytes one thread gives:
// files of their own, merged files, fixed, with LF breaks, in UTF-16; an
// unreadable chapter gives no file either way.
TEST_F(TxtWriterTest, APoolOfAnySizeWritesTheFilesOneThreadWrites) {
  BookSource source;
  for (int i = 0; i < 300; ++i) {
    std::string text;
    for (int line = 0; line < 30; ++line)
      text += "  第" + std::to_string(i) + "章，山水风月。\r\n\r\n";
    // Unreadable are the chapters with i at 5, 102, 199 and 296, four of 300. That leaves 296
    // files, while merging by 7 gives 43, as 42 full files hold 294 chapters and one more takes
    // the rest.
    source.Chapters.push_back({"第" + std::to_string(i + 1) + "章", text, i % 97 != 5});
  }
  source.Made = true;
  const auto tidy = [](ConversionSettings& s) {
    s.FixText = 1;
    // The result is used without a check, so a preset called tidy has to exist.
    s.FixRulesText = FindFixPreset("tidy")->Rules;
    s.TextLineBreak = kLineBreakLf;
  };
  const std::vector<std::pair<const char*, std::function<void(ConversionSettings&)>>> variants = {
      {"defaults", [](ConversionSettings&) {}},
      {"tidy, LF", tidy},
      {"UTF-16", [](ConversionSettings& s) { s.TextFormat = kTextFormatUnicode; }},
      {"merged by 7", [](ConversionSettings& s) {
         s.TextMerge = 1;
         s.TextMergeChapter = 7;
       }}};
  for (const auto& [name, change] : variants) {
    SCOPED_TRACE(name);
    // New settings for each variant, so the change of one does not carry over to the next; the
    // fixture's own settings play no part here.
    ConversionSettings chosen;
    change(chosen);
    std::vector<std::pair<std::string, std::string>> alone;
    // One thread has to come first: its entries are what the run with four is compared with.
    for (const int threads : {1, 4}) {
      const std::string folder = dir / (std::string("pool-") + std::to_string(threads));
      CreateDirectoryTree(folder);
      const std::unique_ptr<Book> book = MakeBook(source);
      BookOutputPlace writer{StandardOutputFormats()};
      const WriteResult result = writer.Write(
          "/books/Book.umd", *book, {chosen, folder, stop.get_token(), nullptr, 0, threads});
      ASSERT_EQ(result.How, WriteResult::End::Written) << result.Failure.Reason;
      // Read from the path the writer reports: the variants share these folders, so from the
      // second one on Book.umd.zip is taken and the name gets a number.
      const auto entries = ZipEntries(result.Output);
      if (threads == 1) {
        // The fixed count also keeps the comparison honest, as two archives that failed to open
        // would both give an empty list.
        ASSERT_EQ(entries.size(), chosen.TextMerge ? 43u : 296u);
        alone = entries;
      } else {
        EXPECT_TRUE(entries == alone);
      }
    }
  }
}

}  // namespace
}  // namespace velisto

// velisto-convert writing EPUB: each book valid under epubcheck, and each
// chapter holding the text the UTF-8 TXT output of the same book holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/Epubcheck.h"
#include "support/OutputFiles.h"
#include "support/Pictures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::TempDir;

// One parameter of EpubOutputTest: a book, the settings to convert it with, and the language its
// EPUB must declare.
struct Book {
  const char* name;
  // Also the stem of the expected output: wide.umd becomes epub/wide.umd.epub.
  std::string file;   // in the run's folder
  std::string bytes;  // empty: copied from the sample books
  // Passed to the EPUB run and to the TXT run alike, so that both convert the characters the same
  // way and their texts can be compared.
  std::vector<std::string> args;
  const char* language;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Book.
// It keeps the raw bytes of a book out of the test messages.
void PrintTo(const Book& book, std::ostream* out) { *out << book.name; }

std::string SampleBook(const std::string& file) {
  return test::ReadFileBytes(std::string(VELISTO_SAMPLES_DIR) + "/" + file);
}

test::UmdSource WideBookWithCover() {
  test::UmdSource source;
  source.Title = "万国 & <书>";
  source.Author = "作者 𠮷";
  source.Cover = test::Png();
  source.Chapters = {
      {"第一章 𠀀", "𠀀 𠮷 鿕\n한국어 😀 €\n「引号」 a<b & c\n\n後來\n"},
      {"", "無題\n"}};
  return source;
}

std::string Unescaped(std::string s) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                 {"&gt;", ">"},
                                 {"&quot;", "\""},
                                 {"&#39;", "'"},
                                 {"&amp;", "&"}}) {
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
      s.replace(at, from.size(), to);
  }
  return s;
}

// A chapter document's heading and paragraphs, as TXT lines: the heading,
// then each paragraph.
std::vector<std::string> ChapterLines(const std::string& xhtml) {
  std::vector<std::string> lines;
  // Matches plain elements only. A heading or paragraph with attributes or nested tags is passed
  // over, and the comparison with the TXT lines then fails for the missing line.
  static const std::regex element("<(h2|p)>([^<]*)</(h2|p)>");
  for (std::sregex_iterator it(xhtml.begin(), xhtml.end(), element), end; it != end; ++it)
    lines.push_back(Unescaped((*it)[2]));
  return lines;
}

// A line without its spaces (ASCII and ideographic) and tabs.
std::string Unspaced(std::string line) {
  for (const std::string space : {" ", "\t", "\u3000"})
    for (std::size_t at; (at = line.find(space)) != std::string::npos;)
      line.erase(at, space.size());
  return line;
}

// The lines of a TXT chapter as the EPUB shows them, after its title: the
// non-blank ones without their indentation, the first left out when it
// repeats the title.
std::vector<std::string> TxtLines(const std::string& title, const std::string& text) {
  std::vector<std::string> lines = {title};
  std::string line;
  for (const char c : text + "\n") {
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    while (line.starts_with(" ") || line.starts_with("\t")) line.erase(0, 1);
    while (line.starts_with("\u3000")) line.erase(0, 3);
    if (!line.empty() && !(lines.size() == 1 && Unspaced(line) == Unspaced(title)))
      lines.push_back(line);
    line.clear();
  }
  return lines;
}

class EpubOutputTest : public ::testing::TestWithParam<Book> {};

TEST_P(EpubOutputTest, PassesEpubcheckAndHoldsTheTextOfEveryChapter) {
  const Book& book = GetParam();
  TempDir run;
  test::WriteFileBytes(run / book.file, book.bytes.empty() ? SampleBook(book.file) : book.bytes);
  std::vector<std::string> epubArgs = {"-o", "epub", "--set", "OutputFormat=1"};
  epubArgs.insert(epubArgs.end(), book.args.begin(), book.args.end());
  epubArgs.push_back(book.file);
  const test::ProgramResult r = test::RunProgram(VELISTO_CONVERT_BIN, epubArgs, run.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  const std::string epub = run / ("epub/" + book.file + ".epub");
  test::ExpectEpubcheckPasses(epub, run.Path());

  // The same book as UTF-8 TXT, one file a chapter numbered in book order.
  std::vector<std::string> txtArgs = {
      "-o", "txt", "--set", "TextFormat=2", "--set", "TextCompress=1", "--set", "TextNameWay=2"};
  txtArgs.insert(txtArgs.end(), book.args.begin(), book.args.end());
  txtArgs.push_back(book.file);
  ASSERT_EQ(test::RunProgram(VELISTO_CONVERT_BIN, txtArgs, run.Path()).ExitCode, 0);
  std::string txtFolder;
  for (const auto& entry : std::filesystem::directory_iterator(run / "txt"))
    txtFolder = entry.path().string();
  const test::Files txt = test::FilesIn(txtFolder);
  const test::Files entries = test::ZipFiles(epub);
  const std::string opf = entries.at("OEBPS/content.opf");
  EXPECT_NE(opf.find(std::string("<dc:language>") + book.language + "</dc:language>"),
            std::string::npos);

  // Titles come from the navigation, where a chapter without one is 第N章.
  static const std::regex navItem("<li><a href=\"text/(c[0-9]+)\\.xhtml\">([^<]*)</a></li>");
  const std::string nav = entries.at("OEBPS/nav.xhtml");
  int n = 0;
  for (std::sregex_iterator it(nav.begin(), nav.end(), navItem), end; it != end; ++it) {
    ++n;
    SCOPED_TRACE((*it)[2].str());
    char txtName[32];
    std::snprintf(txtName, sizeof txtName, "第%03d篇.txt", n);
    const auto chapterText = txt.find(txtName);
    ASSERT_NE(chapterText, txt.end()) << txtName;
    EXPECT_EQ(ChapterLines(entries.at("OEBPS/text/" + (*it)[1].str() + ".xhtml")),
              TxtLines(Unescaped((*it)[2]), chapterText->second));
  }
  EXPECT_EQ(n, static_cast<int>(txt.size()));
  EXPECT_GT(n, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Books, EpubOutputTest,
    ::testing::Values(Book{"BookOfSongs", "book-of-songs.umd", "", {}, "zh-CN"},
                      Book{"TangPoems", "tang-poems.umd", "", {}, "zh-CN"},
                      Book{"JarEbook", "song-lyrics-ebook.jar", "", {}, "zh-CN"},
                      Book{"JarJavabookOld", "song-lyrics-javabook-old.jar", "", {}, "zh-CN"},
                      Book{"JarJavabook", "song-lyrics-javabook.jar", "", {}, "zh-CN"},
                      Book{"JarMobilet", "song-lyrics-mobilet.jar", "", {}, "zh-CN"},
                      Book{"CoverAndCharactersOutsideGbk",
                           "wide.umd",
                           test::WriteUmd(WideBookWithCover()),
                           {"--set", "CodePageOut=traditional"},
                           "zh-TW"}),
    [](const ::testing::TestParamInfo<Book>& row) { return row.param.name; });

TEST(EpubOutputCoverTest, TheCoverAndEveryCharacterReachTheBook) {
  TempDir run;
  test::WriteFileBytes(run / "wide.umd", test::WriteUmd(WideBookWithCover()));
  ASSERT_EQ(test::RunProgram(VELISTO_CONVERT_BIN,
                             {"-o", "out", "--set", "OutputFormat=1", "wide.umd"}, run.Path())
                .ExitCode,
            0);
  const test::Files entries = test::ZipFiles(run / "out/wide.umd.epub");
  ASSERT_TRUE(entries.contains("OEBPS/images/cover.png"));
  EXPECT_EQ(entries.at("OEBPS/images/cover.png"), test::Png());
  const std::string opf = entries.at("OEBPS/content.opf");
  EXPECT_NE(opf.find("<dc:title>万国 &amp; &lt;书&gt;</dc:title>"), std::string::npos) << opf;
  EXPECT_NE(opf.find(">作者 𠮷</dc:creator>"), std::string::npos) << opf;
  const std::string first = entries.at("OEBPS/text/c0001.xhtml");
  EXPECT_EQ(ChapterLines(first),
            (std::vector<std::string>{"第一章 𠀀", "𠀀 𠮷 鿕", "한국어 😀 €",
                                      "「引号」 a<b & c", "后来"}));
  EXPECT_NE(entries.at("OEBPS/nav.xhtml").find(">第2章</a>"), std::string::npos);

  // A second run over the same file gives the same bytes.
  ASSERT_EQ(test::RunProgram(VELISTO_CONVERT_BIN,
                             {"-o", "again", "--set", "OutputFormat=1", "wide.umd"}, run.Path())
                .ExitCode,
            0);
  EXPECT_EQ(test::ReadFileBytes(run / "again/wide.umd.epub"),
            test::ReadFileBytes(run / "out/wide.umd.epub"));
}

// A cover that begins as a JPEG and holds garbage made the book invalid: now
// it is left out, with one line that says why.
TEST(EpubOutputCoverTest, ADamagedCoverIsLeftOutWithAWarningAndPassesEpubcheck) {
  TempDir run;
  test::UmdSource source = WideBookWithCover();
  source.Cover = test::DamagedPictures()[0].Bytes;
  test::WriteFileBytes(run / "wide.umd", test::WriteUmd(source));
  const test::ProgramResult r = test::RunProgram(
      VELISTO_CONVERT_BIN, {"-o", "out", "--set", "OutputFormat=1", "wide.umd"}, run.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_EQ(r.Err,
            "velisto-convert: wide.umd: cover left out: a JPEG picture whose header is damaged or "
            "cut short\n");
  const test::Files entries = test::ZipFiles(run / "out/wide.umd.epub");
  for (const auto& [name, bytes] : entries) EXPECT_FALSE(name.starts_with("OEBPS/images/")) << name;
  EXPECT_FALSE(entries.contains("OEBPS/text/cover.xhtml"));
  test::ExpectEpubcheckPasses(run / "out/wide.umd.epub", run.Path());
}

// A chapter as UMD books have them, its title again as its first line and
// its paragraphs indented in the text: the EPUB shows the title once and
// indents by its style sheet alone, while the TXT keeps every byte.
TEST(EpubOutputTypesetTest, TitleOnceOneIndentAndTheTxtAsItWas) {
  TempDir run;
  test::UmdSource source;
  source.Title = "红楼梦";
  const std::string text = "第一回　甄士隐梦幻识通灵\n\u3000\u3000此开卷第一回也。\n  作者自云。\n";
  source.Chapters = {{"第一回 甄士隐梦幻识通灵", text}};
  test::WriteFileBytes(run / "hlm.umd", test::WriteUmd(source));
  ASSERT_EQ(test::RunProgram(VELISTO_CONVERT_BIN,
                             {"-o", "out", "--set", "OutputFormat=1", "hlm.umd"}, run.Path())
                .ExitCode,
            0);
  EXPECT_EQ(
      ChapterLines(test::ZipFiles(run / "out/hlm.umd.epub").at("OEBPS/text/c0001.xhtml")),
      (std::vector<std::string>{"第一回 甄士隐梦幻识通灵", "此开卷第一回也。", "作者自云。"}));
  ASSERT_EQ(test::RunProgram(VELISTO_CONVERT_BIN,
                             {"-o", "txt", "--set", "TextFormat=2", "--set", "TextLineBreak=1",
                              "--set", "TextCompress=1", "--set", "TextNameWay=2", "hlm.umd"},
                             run.Path())
                .ExitCode,
            0);
  EXPECT_EQ(test::ReadFileBytes(run / "txt/hlm/第001篇.txt"), text);
}

// EpubWriting 1 writes a book of text vertically; a picture book of the same
// run keeps its pages as drawn.
TEST(EpubOutputWritingTest, EpubWritingOneIsVertical) {
  TempDir run;
  test::WriteFileBytes(run / "wide.umd", test::WriteUmd(WideBookWithCover()));
  test::UmdSource comic;
  comic.Pictures = {test::Png()};
  test::WriteFileBytes(run / "comic.umd", test::WritePictureUmd(comic));
  const test::ProgramResult r =
      test::RunProgram(VELISTO_CONVERT_BIN,
                       {"-o", "out", "--set", "OutputFormat=1", "--set", "EpubWriting=1", "--set",
                        "PictureBooks=1", "wide.umd", "comic.umd"},
                       run.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  const test::Files book = test::ZipFiles(run / "out/wide.umd.epub");
  EXPECT_NE(book.at("OEBPS/style.css").find("writing-mode: vertical-rl"), std::string::npos);
  EXPECT_NE(book.at("OEBPS/content.opf").find("page-progression-direction=\"rtl\""),
            std::string::npos);
  const test::Files pictures = test::ZipFiles(run / "out/comic.umd.epub");
  EXPECT_EQ(pictures.at("OEBPS/content.opf").find("page-progression-direction"), std::string::npos);
}

}  // namespace
}  // namespace velisto

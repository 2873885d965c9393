// velisto-convert on UMD picture books: refused unless asked for, else a
// comic archive of the pictures byte for byte (or a fixed-layout EPUB), and
// covers beside TXT output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePageNames.h"
#include "platform/ZipArchive.h"
#include "support/Epubcheck.h"
#include "support/OutputFiles.h"
#include "support/Pictures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::TempDir;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Writes UMD books with pictures or a cover, converts each in a fresh folder and checks the exit
// code, the messages, the output names and the bytes inside. Two tests walk a table of cases; the
// one between them follows a single book into an EPUB and has epubcheck judge it. Listing shows
// what reached the save folder, EntryOrder the sequence inside an archive. Comic gives its books a
// title with an ampersand and a character beyond the 16-bit range, so the metadata checks also
// cover XML escaping and four-byte UTF-8.
test::UmdSource Comic(std::vector<std::string> pictures) {
  test::UmdSource source;
  source.Title = "漫画 & 𠮷";
  source.Author = "画家";
  source.Cover = test::Png();
  source.Pictures = std::move(pictures);
  return source;
}

// A missing folder counts as empty, since a refused book need not create one. The names are sorted
// by bytes, which puts cover.gif before a Chinese chapter name.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Entry names in archive order.
std::vector<std::string> EntryOrder(const std::string& path) {
  // An archive that does not open gives an empty list, so the comparison fails with a readable
  // message. The order has to be read here because ZipFiles is looked up by name.
  ZipArchive zip;
  std::vector<std::string> names;
  if (!zip.Open(path, ZipArchive::Mode::ReadOnly)) return names;
  for (std::int64_t i = 0; i < zip.EntryCount(); ++i) names.push_back(zip.EntryName(i));
  return names;
}

// Each setting becomes its own --set pair. The output always goes to out below the run's folder,
// where the tests look for it.
test::ProgramResult Convert(const TempDir& run, std::vector<std::string> settings,
                            const std::string& book) {
  std::vector<std::string> args = {"-o", "out"};
  for (const std::string& s : settings) args.insert(args.end(), {"--set", s});
  args.push_back(book);
  return test::RunProgram(VELISTO_CONVERT_BIN, args, run.Path());
}

// With OutputFormat=1, one picture unfit for the EPUB turns the whole book into a comic archive,
// and that still counts as success. The extension follows the signature at the start of the bytes,
// so FF D8 FF with nothing readable behind it is still stored as .jpg.
TEST(PictureBookTest, PicturesGoIntoAComicArchiveByteForByteOrAreRefused) {
  const std::string garbage = "not a picture at all";
  // Page numbers count only the pictures kept. Of garbage, JPEG and garbage, the JPEG is second in
  // the book but becomes 0001.jpg.
  const struct {
    const char* name;
    std::vector<std::string> settings;
    std::vector<std::string> pictures;
    int exitCode;
    std::vector<std::string> output;                         // in the save folder
    std::vector<std::pair<std::string, std::string>> pages;  // in archive order
    const char* warning;                                     // on standard error
  } cases[] = {
      {"refused as before", {}, {test::Png(), test::Jpeg()}, 1, {}, {}, "picture book"},
      {"every kind, in book order",
       {"PictureBooks=1"},
       {test::Png(), test::Jpeg(), test::Gif(), test::Bmp()},
       0,
       {"comic.umd.cbz"},
       {{"0001.png", test::Png()},
        {"0002.jpg", test::Jpeg()},
        {"0003.gif", test::Gif()},
        {"0004.bmp", test::Bmp()}},
       ""},
      {"what is no picture is left out and told",
       {"PictureBooks=1"},
       {garbage, test::Jpeg(), garbage},
       0,
       {"comic.umd.cbz"},
       {{"0001.jpg", test::Jpeg()}},
       "2 pictures left out"},
      {"a book left without pictures fails",
       {"PictureBooks=1"},
       {garbage},
       1,
       {},
       {},
       "without pictures"},
      {"EPUB asked for, but a JPEG without a readable size: a comic archive",
       {"PictureBooks=1", "OutputFormat=1"},
       {test::Png(), "\xFF\xD8\xFF\xE0 no frame"},
       0,
       {"comic.umd.cbz"},
       {{"0001.png", test::Png()}, {"0002.jpg", "\xFF\xD8\xFF\xE0 no frame"}},
       ""},
      {"EPUB asked for, but a PNG header claiming 65535 x 65535: a comic archive",
       {"PictureBooks=1", "OutputFormat=1"},
       {test::Png(), test::DamagedPictures()[4].Bytes},
       0,
       {"comic.umd.cbz"},
       {{"0001.png", test::Png()}, {"0002.png", test::DamagedPictures()[4].Bytes}},
       ""},
      {"EPUB asked for, but a JPEG signature and garbage: a comic archive",
       {"PictureBooks=1", "OutputFormat=1"},
       {test::DamagedPictures()[0].Bytes, test::Gif()},
       0,
       {"comic.umd.cbz"},
       {{"0001.jpg", test::DamagedPictures()[0].Bytes}, {"0002.gif", test::Gif()}},
       ""},
      {"EPUB asked for, but BMP: a comic archive",
       {"PictureBooks=1", "OutputFormat=1"},
       {test::Png(), test::Bmp()},
       0,
       {"comic.umd.cbz"},
       {{"0001.png", test::Png()}, {"0002.bmp", test::Bmp()}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With a folder for each case, the listing of out holds that case's output alone, and
    // comic.umd.cbz never needs a number.
    TempDir run;
    test::WriteFileBytes(run / "comic.umd", test::WriteUmd(Comic(c.pictures)));
    const test::ProgramResult r = Convert(run, c.settings, "comic.umd");
    EXPECT_EQ(r.ExitCode, c.exitCode) << r.Out << r.Err;
    EXPECT_THAT(r.Err, HasSubstr(c.warning));
    EXPECT_EQ(Listing(run / "out"), c.output);
    // A refused book and one left without pictures give the same line on standard output; only
    // standard error tells them apart. There is no archive to open, so the case ends here.
    if (c.exitCode != 0) {
      EXPECT_THAT(r.Out, HasSubstr(" NO!不支持格式或为图片集!"));
      continue;
    }
    EXPECT_THAT(r.Out, HasSubstr(" OK!comic.umd处理完毕! "));
    const std::string archive = run / ("out/" + c.output[0]);
    std::vector<std::string> order;
    for (const auto& [name, bytes] : c.pages) order.push_back(name);
    // The metadata entry comes after all the pages, so the first entry of the archive is the first
    // picture.
    order.push_back("ComicInfo.xml");
    EXPECT_THAT(EntryOrder(archive), ElementsAreArray(order));
    const test::Files files = test::ZipFiles(archive);
    // The bytes must equal those put into the book, so re-encoding a picture would fail here even
    // if it looked the same.
    for (const auto& [name, bytes] : c.pages) EXPECT_EQ(files.at(name), bytes) << name;
    const std::string info = files.at("ComicInfo.xml");
    // The ampersand of the title has to arrive escaped, or the XML would not be well formed.
    EXPECT_THAT(info, HasSubstr("<Title>漫画 &amp; 𠮷</Title>"));
    EXPECT_THAT(info, HasSubstr("<Writer>画家</Writer>"));
    // Counts the pages written, not the pictures in the source: 1 for the book whose two other
    // pictures are left out.
    EXPECT_THAT(info, HasSubstr("<PageCount>" + std::to_string(c.pages.size()) + "</PageCount>"));
    EXPECT_THAT(info, HasSubstr("<LanguageISO>zh</LanguageISO>"));
  }
}

// All three kinds of picture here can go into an EPUB, so no comic archive takes its place. The
// first two checks stop the test when they fail, since everything after them reads the file.
TEST(PictureBookTest, EpubOfJpegPngAndGifIsAFixedLayoutBookThatPassesEpubcheck) {
  TempDir run;
  test::WriteFileBytes(run / "comic.umd",
                       test::WriteUmd(Comic({test::Png(), test::Jpeg(), test::Gif()})));
  const test::ProgramResult r = Convert(run, {"PictureBooks=1", "OutputFormat=1"}, "comic.umd");
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  ASSERT_THAT(Listing(run / "out"), ElementsAre("comic.umd.epub"));
  test::ExpectEpubcheckPasses(run / "out/comic.umd.epub", run.Path());
  const test::Files entries = test::ZipFiles(run / "out/comic.umd.epub");
  // The layout value by which an EPUB 3 package declares fixed pages.
  EXPECT_THAT(entries.at("OEBPS/content.opf"), HasSubstr("pre-paginated"));
  // The page number keeps the book's order and the extension follows the kind of picture. The
  // bytes are the source's, as in a comic archive.
  EXPECT_EQ(entries.at("OEBPS/images/p0001.png"), test::Png());
  EXPECT_EQ(entries.at("OEBPS/images/p0002.jpg"), test::Jpeg());
  EXPECT_EQ(entries.at("OEBPS/images/p0003.gif"), test::Gif());
}

// An unusable cover never fails the book: every case must exit with 0 and still give the chapter.
// Without TextCover even a damaged cover goes unmentioned.
TEST(PictureBookTest, TheCoverGoesBesideTxtFilesWhenAskedFor) {
  const std::string garbageCover = "no picture";
  const struct {
    const char* name;
    std::vector<std::string> settings;
    std::string cover;
    // For an archive this is the order of its entries, with the cover first; for a folder it is
    // the sorted listing.
    std::vector<std::string> names;  // of the output, in order
    std::string warning;             // the one line on standard error, "": none
  } cases[] = {
      {"not asked for", {}, test::Png(), {"第一章.txt"}, ""},
      {"not asked for, and damaged", {}, test::DamagedPictures()[0].Bytes, {"第一章.txt"}, ""},
      {"first in the archive", {"TextCover=1"}, test::Jpeg(), {"cover.jpg", "第一章.txt"}, ""},
      {"in the folder",
       {"TextCover=1", "TextCompress=1"},
       test::Gif(),
       {"cover.gif", "第一章.txt"},
       ""},
      {"no picture, no cover",
       {"TextCover=1"},
       garbageCover,
       {"第一章.txt"},
       "cover left out: not a JPEG, PNG or GIF picture"},
      {"a JPEG signature and garbage, no cover",
       {"TextCover=1"},
       test::DamagedPictures()[0].Bytes,
       {"第一章.txt"},
       "cover left out: a JPEG picture whose header is damaged or cut short"},
      {"BMP, no cover",
       {"TextCover=1", "TextCompress=1"},
       test::Bmp() + std::string(3, '\0'),
       {"第一章.txt"},
       "cover left out: a BMP picture, which readers need not show"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    test::UmdSource book;
    book.Title = "书";
    book.Cover = c.cover;
    book.Chapters = {{"第一章", "正文\n"}};
    test::WriteFileBytes(run / "book.umd", test::WriteUmd(book));
    const test::ProgramResult r = Convert(run, c.settings, "book.umd");
    ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    // Standard error is compared as a whole, so a second message or a stray line fails the case as
    // well.
    EXPECT_EQ(r.Err, c.warning.empty() ? "" : "velisto-convert: book.umd: " + c.warning + "\n");
    // In this table the cases with two settings are exactly those with TextCompress=1, which gives
    // a folder. A new case with another pair of settings would need a different test here.
    const bool folder = c.settings.size() == 2;
    if (folder) {
      EXPECT_EQ(Listing(run / "out/book"), c.names);
      if (c.names.size() == 2) {
        // The name can be fixed because the only folder case that keeps its cover uses the GIF.
        EXPECT_EQ(test::ReadFileBytes(run / "out/book/cover.gif"), c.cover);
      }
    } else {
      EXPECT_EQ(EntryOrder(run / "out/book.umd.zip"), c.names);
      // With two names the first is the cover and the second the chapter.
      if (c.names.size() == 2) {
        EXPECT_EQ(test::ZipFiles(run / "out/book.umd.zip").at(c.names[0]), c.cover);
      }
    }
  }
}

}  // namespace
}  // namespace velisto

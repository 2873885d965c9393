// The output-format table: its rows agree with each other and with the
// names the writer gives a book's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cli/ConvertOptions.h"
#include "convert/BookOutputPlace.h"
#include "formats/StandardFormats.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "umd/UmdReader.h"
#include "writer/OutputFormats.h"

namespace velisto {
namespace {

using test::TempDir;

TEST(OutputFormatsTest, RowsHaveTheirOwnNamesAndSuffixesAndAWriter) {
  std::set<std::string_view> names, suffixes;
  int forPictures = 0;
  for (const OutputFormat& format : StandardOutputFormats()) {
    SCOPED_TRACE(std::string(format.Name));
    EXPECT_TRUE(names.insert(format.Name).second);
    EXPECT_TRUE(suffixes.insert(format.Suffix).second);
    EXPECT_FALSE(format.Name.empty());
    EXPECT_NE(format.Write, nullptr);
    EXPECT_NE(format.Takes, nullptr);
    EXPECT_EQ(FindOutputFormat(StandardOutputFormats(), format.Name), &format);
    forPictures += format.ForPictureBooks ? 1 : 0;
    // Only a folder goes without a suffix of its own.
    EXPECT_EQ(format.OneFile, !format.Suffix.empty());
    EXPECT_GE(format.ThreadsHeldBack, 0);
  }
  EXPECT_EQ(FindOutputFormat(StandardOutputFormats(), "doc"), nullptr);
  EXPECT_EQ(forPictures, 1);
}

// Every combination of the settings that choose a format chooses exactly one.
TEST(OutputFormatsTest, TheSettingsChooseOneFormatForTextBooks) {
  for (int epub : {0, kOutputEpub}) {
    for (int compress : {0, 1}) {
      ConversionSettings settings;
      settings.OutputFormat = epub;
      settings.TextCompress = compress;
      int chosen = 0;
      for (const OutputFormat& format : StandardOutputFormats())
        chosen += format.ChosenBy && format.ChosenBy(settings) ? 1 : 0;
      EXPECT_EQ(chosen, 1) << epub << " " << compress;
    }
  }
}

// The help of velisto-convert says what it reads and writes from the tables.
TEST(OutputFormatsTest, TheHelpNamesEveryFormat) {
  const std::string help = ConvertUsage("");
  for (const ReaderEntry& reader : StandardReaders()) {
    EXPECT_NE(help.find(reader.Shown + " "), std::string::npos) << reader.Shown;
    EXPECT_NE(help.find(reader.Extension + " "), std::string::npos) << reader.Extension;
  }
  for (const OutputFormat& format : StandardOutputFormats())
    EXPECT_NE(help.find(format.Described), std::string::npos) << format.Name;
  EXPECT_EQ(FormatDescriptions(StandardOutputFormats()), "TXT files, EPUB books or comic archives");
}

class NoWarnings : public ReaderServices, public ReaderProgress {
 public:
  ReaderProgress& Progress() override { return *this; }
  bool ConvertsPictureBooks() override { return true; }
  int Report(int, int) override { return 0; }
  void Warn(const std::string& text) override { ADD_FAILURE() << "warned: " << text; }
};

test::UmdSource Poem() {
  test::UmdSource source;
  source.Chapters = {{"静夜思", "床前明月光\n"}};
  return source;
}

test::UmdSource Pictures(std::string picture) {
  test::UmdSource source;
  source.Pictures = {std::move(picture)};
  return source;
}

// Each format, chosen by the settings and the book, is written where the
// name the table gives it says, as one file or a folder as the table says,
// and is found there again before the next run reads the book.
TEST(OutputFormatsTest, EveryFormatIsWrittenUnderTheNameItsRowGives) {
  const struct {
    const char* format;
    void (*set)(ConversionSettings&);
    test::UmdSource source;
    const char* name;  // in the save folder
  } cases[] = {
      {"txt", [](ConversionSettings& s) { s.TextCompress = 1; }, Poem(), "Book"},
      {"zip", [](ConversionSettings& s) { s.TextCompress = 0; }, Poem(), "Book.umd.zip"},
      {"epub", [](ConversionSettings& s) { s.OutputFormat = kOutputEpub; }, Poem(),
       "Book.umd.epub"},
      {"epub", [](ConversionSettings& s) { s.OutputFormat = kOutputEpub, s.PictureBooks = 1; },
       Pictures(test::Png()), "Book.umd.epub"},
      {"cbz", [](ConversionSettings& s) { s.PictureBooks = 1; }, Pictures(test::Png()),
       "Book.umd.cbz"},
      // An EPUB cannot show a BMP: the comic archive it is.
      {"cbz", [](ConversionSettings& s) { s.OutputFormat = kOutputEpub, s.PictureBooks = 1; },
       Pictures(test::Bmp()), "Book.umd.cbz"},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir / "Book.umd";
    test::WriteFileBytes(source, c.source.Pictures.empty() ? test::WriteUmd(c.source)
                                                           : test::WritePictureUmd(c.source));
    ConversionSettings settings;
    c.set(settings);
    NoWarnings services;
    ReadResult read = ReadUmdBook(source, services);
    ASSERT_NE(read.Made, nullptr) << read.Failure.Reason;

    const OutputFormat* found = FormatForBook(StandardOutputFormats(), *read.Made, settings);
    ASSERT_NE(found, nullptr);
    const OutputFormat& format = *found;
    EXPECT_EQ(format.Name, c.format);
    const std::string save = dir / "out";
    std::filesystem::create_directory(save);
    BookOutputPlace writer{StandardOutputFormats()};
    const WriteContext context{settings, save, {}};
    const WriteResult result = writer.Write(source, *read.Made, context);
    ASSERT_EQ(result.How, WriteResult::End::Written) << result.Failure.Reason;
    EXPECT_EQ(result.Output, save + "/" + c.name);
    EXPECT_EQ(std::filesystem::path(result.Output).filename().string(),
              "Book" + OutputSuffix(format, source));
    EXPECT_EQ(std::filesystem::is_regular_file(result.Output), format.OneFile);
    EXPECT_EQ(std::filesystem::is_directory(result.Output), !format.OneFile);
    EXPECT_EQ(writer.ExistingOutput(source, context), result.Output);
    covered.insert(c.format);
  }
  for (const OutputFormat& format : StandardOutputFormats())
    EXPECT_TRUE(covered.contains(std::string(format.Name))) << format.Name;
}

}  // namespace
}  // namespace velisto

/*
 * Runs ReadJarBook on small JARs written into a fresh temporary folder and checks the Book that
 * comes back, its progress reports and warnings, and the JAD file left beside the JAR. Two tests
 * go through the converter program instead and look at its exit code and output files. TwoChapters
 * supplies the common source book, and ChapterUtf8 takes a chapter's text out for comparison.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "book/Book.h"
#include "jar/JarBook.h"
#include "jar/JarReader.h"
#include "platform/FileSystem.h"
#include "support/CodePageText.h"
#include "support/JarWriter.h"
#include "support/RecordingServices.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::RecordingServices;

using test::JarSource;
using test::TempDir;
using ::testing::ElementsAre;

// The first text holds a bare \n, so that tests can see line ends become \r\n.
JarSource TwoChapters(int model) {
  JarSource source;
  source.Model = model;
  source.Title = "诗集";
  source.Chapters = {{"第一", "甲乙\n丙"}, {"第二", "丁"}};
  return source;
}

// Takes the chapter out of the book and returns a string of its own, which outlives the taken
// text. A null chapter reads as "<null>", so the comparison fails with a message instead of a
// crash.
std::string ChapterUtf8(Book& book, int i) {
  std::unique_ptr<EncodedText> text = book.TakeChapter(i);
  return text ? std::string(text->ToUtf8(0)->View()) : "<null>";
}

TEST(JarExtractionTest, EveryLayoutBecomesABook) {
  for (int model = 0; model <= 8; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    TempDir dir;
    test::WriteJar(dir / "Tale.jar", TwoChapters(model));
    RecordingServices services;

    const std::unique_ptr<Book> book = ReadJarBook(dir / "Tale.jar", services).Made;
    ASSERT_TRUE(book);
    // ElementsAre fixes the number and order of the reports: with two chapters, step 3 reports 0
    // and then 1.
    EXPECT_THAT(services.progress.reports, ElementsAre("1:0", "2:2", "3:0", "3:1", "4:2"));
    ASSERT_EQ(book->ChapterCount(), 2);
    EXPECT_EQ(book->ChapterAt(0)->Title, "第一");
    EXPECT_EQ(ChapterUtf8(*book, 0), "甲乙\r\n丙");
    EXPECT_EQ(ChapterUtf8(*book, 1), "丁");
    // Layouts 1 and 8 keep no title: the book is named after its file.
    const std::string title = model == 1 || model == 8 ? "Tale" : "诗集";
    EXPECT_EQ(book->Title(), title);
    EXPECT_EQ(book->ChapterAt(1)->Extension, ".txt");
  }
}

TEST(JarExtractionTest, WritesTheJadBesideTheJarAndKeepsAnExistingOne) {
  TempDir dir;
  const std::string jar = dir / "Tale.jar";
  test::WriteJar(jar, TwoChapters(6));
  RecordingServices services;
  ASSERT_TRUE(ReadJarBook(jar, services).Made);
  EXPECT_THAT(services.warnings, ElementsAre());

  // Taken from the file on disk, since the size depends on how the archive was packed.
  const std::string size = std::to_string(std::filesystem::file_size(jar));
  // The whole file is compared, so the order of the lines and the CR LF after the last one are
  // part of what is expected.
  EXPECT_EQ(test::ReadFileBytes(dir / "Tale.jad"),
            "MIDlet-1: 诗集, icon.png, JavaBook\r\n"
            "MIDlet-Jar-Size: " +
                size +
                "\r\n"
                "MIDlet-Jar-URL: Tale.jar\r\n"
                "MIDlet-Name: 诗集\r\n"
                "MIDlet-Vendor: Velisto\r\n"
                "MIDlet-Version: 1.0\r\n"
                "MicroEdition-Configuration: CLDC-1.0\r\n"
                "MicroEdition-Profile: MIDP-1.0\r\n");

  // The second read finds a file already under the descriptor's name; the book must still be made.
  test::WriteFileBytes(dir / "Tale.jad", "the user's own descriptor");
  ASSERT_TRUE(ReadJarBook(jar, services).Made);
  EXPECT_EQ(test::ReadFileBytes(dir / "Tale.jad"), "the user's own descriptor");
  EXPECT_THAT(services.warnings, ElementsAre()) << "a descriptor kept is no trouble";
}

// Run as a user, where root could write anyway.
TEST(JarExtractionTest, ADescriptorThatCannotBeWrittenCostsTheBookNothing) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directory(dir / "ro");
  fs::create_directory(dir / "tmp");
  test::WriteJar(dir / "ro/Tale.jar", TwoChapters(6));
  // The program's user must be able to create out here and temporary files in tmp, so that ro is
  // the one folder that refuses a write.
  fs::permissions(dir.Path(), fs::perms::all);
  fs::permissions(dir / "tmp", fs::perms::all);
  // Without write permission the JAR can be opened but nothing created beside it. This has to come
  // after WriteJar, which needs to write there.
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "ro/Tale.jar", fs::perms::owner_read | fs::perms::others_read);
  test::ProgramOptions options;
  options.AsUser = true;
  // The / binds before the +, so this is "TMPDIR=" followed by the path of tmp.
  options.Environment = {"TMPDIR=" + dir / "tmp"};
  const test::ProgramResult r =
      test::RunProgram(VELISTO_CONVERT_BIN, {"-o", "out", "ro/Tale.jar"}, dir.Path(), options);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find(" OK!Tale.jar处理完毕! "), std::string::npos) << r.Out;
  // The failure shows up as this message alone: the exit code stays 0 and the archive is still
  // written.
  EXPECT_EQ(r.Err,
            "velisto-convert: ro/Tale.jar: cannot write its descriptor ro/Tale.jad: "
            "Permission denied\n");
  EXPECT_FALSE(fs::exists(dir / "ro/Tale.jad"));
  EXPECT_TRUE(fs::exists(dir / "out/Tale.jar.zip"));
}

TEST(JarExtractionTest, DescriptorValuesStayOnOneLine) {
  TempDir dir;
  JarSource source = TwoChapters(0);
  // The title carries a line break and then text that would read as an attribute of its own.
  source.Title = "书\r\nMIDlet-Jar-URL: http://example.invalid/x.jar";
  test::WriteJar(dir / "Tale.jar", source);
  RecordingServices services;
  ASSERT_TRUE(ReadJarBook(dir / "Tale.jar", services).Made);
  const std::string jad = test::ReadFileBytes(dir / "Tale.jad");
  // The search includes "http" because the descriptor's genuine URL line, "MIDlet-Jar-URL:
  // Tale.jar", starts the same way.
  EXPECT_EQ(jad.find("\r\nMIDlet-Jar-URL: http"), std::string::npos) << jad;
  // CR and LF each become one space, hence the two spaces after 书.
  EXPECT_NE(jad.find("MIDlet-Name: 书  MIDlet-Jar-URL: http://example.invalid/x.jar\r\n"),
            std::string::npos)
      << jad;
}

TEST(JarExtractionTest, AbsentChapterEntriesAreLeftOutAsDamageWithTheirStep) {
  TempDir dir;
  auto entries = test::JarEntries(TwoChapters(5));
  // Only the chapter's entry goes; the index is left as it was and still lists it.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const auto& e) { return e.first == "c1.txt"; }),
                entries.end());
  test::WriteZip(dir / "gap.jar", entries);
  RecordingServices services;
  const std::unique_ptr<Book> book = ReadJarBook(dir / "gap.jar", services).Made;
  ASSERT_TRUE(book);
  // These are the reports of a whole book: the absent chapter still takes its step.
  EXPECT_THAT(services.progress.reports, ElementsAre("1:0", "2:2", "3:0", "3:1", "4:2"));
  ASSERT_EQ(book->ChapterCount(), 1);
  // The chapters close up, so the second one is now at index 0.
  EXPECT_EQ(ChapterUtf8(*book, 0), "丁");
  // Counted from 1: the absent chapter is the first.
  EXPECT_THAT(book->Damage->Take().Missing, ElementsAre(1));
  EXPECT_EQ(book->Damage->DamagedInBook(), 0u) << "nothing of it in the book";
}

TEST(JarExtractionTest, FilesThatAreNoJarBookGiveNothing) {
  TempDir dir;
  // A proper archive with the entries of layout 0, where just the reader class is unknown.
  JarSource unknown = TwoChapters(0);
  unknown.ReaderClass = "com.example.Game";
  test::WriteJar(dir / "game.jar", unknown);
  test::WriteZip(dir / "nomanifest.jar", {{"index", test::JavaString("1")}});
  // These first four bytes are the signature of a ZIP entry, so looking at them alone would not be
  // enough to refuse the file.
  test::WriteFileBytes(dir / "notzip.jar", "PK\x03\x04 but not really a zip file");
  test::WriteFileBytes(dir / "empty.jar", "");
  std::filesystem::create_directory(dir / "folder.jar");

  RecordingServices services;
  // The reason differs with how far reading got; missing.jar is deliberately never created.
  const std::pair<const char*, const char*> cases[] = {
      {"game.jar", "not a JAR e-book of a known layout"},
      {"nomanifest.jar", "not a JAR e-book of a known layout"},
      {"notzip.jar", "not a readable ZIP archive: Not a zip archive"},
      {"empty.jar", "not a readable ZIP archive: Not a zip archive"},
      {"folder.jar", "a folder, not a book"},
      {"missing.jar", "No such file or directory"},
  };
  for (const auto& [name, reason] : cases) {
    const ReadResult result = ReadJarBook(dir / name, services);
    EXPECT_EQ(result.Made, nullptr) << name;
    EXPECT_EQ(result.Failure.Cause, FailureCause::Input) << name;
    EXPECT_EQ(result.Failure.Reason, reason) << name;
  }
  // A refused JAR gets no descriptor.
  EXPECT_FALSE(std::filesystem::exists(dir / "game.jad"));
}

TEST(JarExtractionTest, EveryLayoutConvertsThroughTheCommandLine) {
  for (int model = 0; model <= 8; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    TempDir dir;
    test::WriteJar(dir / "Tale.jar", TwoChapters(model));
    // With this setting the chapters land as single files in a folder named after the JAR, which
    // lets them be compared one by one.
    const test::ProgramResult r = test::RunProgram(
        VELISTO_CONVERT_BIN, {"-o", "out", "--set", "TextCompress=1", "Tale.jar"}, dir.Path());
    EXPECT_EQ(r.ExitCode, 0) << r.Out;
    EXPECT_EQ(test::ReadFileBytes(dir / "out/Tale/第一.txt"), test::Gbk("甲乙\r\n丙"));
    EXPECT_EQ(test::ReadFileBytes(dir / "out/Tale/第二.txt"), test::Gbk("丁"));
    // The descriptor goes beside the input, not into out.
    EXPECT_EQ(FileExists(dir / "Tale.jad"), 1);
  }
}

}  // namespace
}  // namespace velisto

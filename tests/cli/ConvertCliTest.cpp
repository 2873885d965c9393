// velisto-convert tested as a program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;
using ::testing::HasSubstr;

// Runs velisto-convert with small inputs in a temporary folder and compares its exit code,
// standard output and standard error with the expected text. The exit codes follow one scheme: 0
// when the run succeeds, 1 when a book fails, 2 when the arguments or the save folder stop the run
// before any book. Log and summary normally go to standard output, problems to standard error.
// Options are tested through tables of arguments that a loop runs one by one, so a further case is
// mostly a further row.
class ConvertCliTest : public ::testing::Test {
 protected:
  ProgramResult Convert(const std::vector<std::string>& args) {
    return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path());
  }
  TempDir dir;
};

TEST_F(ConvertCliTest, UnsupportedFilesAreLoggedCountedAndGiveExitOne) {
  test::WriteFileBytes(dir / "notes.txt", "hello");
  // The upper-case extension is still taken for a JAR, so the reason is a broken ZIP archive and
  // not an unknown format as for notes.txt.
  test::WriteFileBytes(dir / "书.JAR", "not a zip");
  const ProgramResult r = Convert({"-o", "out/here", "notes.txt", "书.JAR"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out,
            "处理 notes.txt\n"
            " NO!不支持格式或为图片集!\n"
            "处理 书.JAR\n"
            " NO!不支持格式或为图片集!\n"
            "完成，总文件数：2。\n成功完成：0\n格式不支持或为图片集(UMD)：2\n");
  EXPECT_EQ(r.Err,
            "velisto-convert: notes.txt: not a UMD or JAR e-book\n"
            "velisto-convert: 书.JAR: not a readable ZIP archive: Not a zip archive\n")
      << "one line per failed book, and no progress bars when stderr is not a terminal";
  // The save folder is made, both levels of it, even though no book gave any output.
  EXPECT_EQ(DirectoryExists(dir / "out/here"), 1);
}

// A source that is not there says so, with its name (a folder's too), and
// is not counted as a file of no supported format.
TEST_F(ConvertCliTest, ASourceThatIsNotThereIsLoggedAsNotFound) {
  test::WriteFileBytes(dir / "notes.txt", "hello");
  const ProgramResult r = Convert({"--no-config", "-o", "out", "gone/", "gone.umd", "notes.txt"});
  EXPECT_EQ(r.ExitCode, 1);
  // The log drops the slash of "gone/" while standard error keeps the argument as typed. Missing
  // sources get a summary line of their own, which is absent when there are none.
  EXPECT_EQ(r.Out,
            "处理 gone\n NO!找不到文件!\n"
            "处理 gone.umd\n NO!找不到文件!\n"
            "处理 notes.txt\n NO!不支持格式或为图片集!\n"
            "完成，总文件数：3。\n成功完成：0\n找不到文件：2\n格式不支持或为图片集(UMD)：1\n");
  EXPECT_EQ(r.Err,
            "velisto-convert: gone/: No such file or directory\n"
            "velisto-convert: gone.umd: No such file or directory\n"
            "velisto-convert: notes.txt: not a UMD or JAR e-book\n");
}

TEST_F(ConvertCliTest, SaveFolderThatCannotBeCreatedGivesExitTwo) {
  test::WriteFileBytes(dir / "blocker", "x");
  // a.umd does not exist either, but only the folder is complained of: the folder is made before
  // any book is looked at.
  const ProgramResult r = Convert({"-o", "blocker/out", "a.umd"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Out, "创建目录失败！\n");
}

// Thirty thousand folders deep: made one after the other, not by recursion,
// and refused where the system refuses them.
TEST_F(ConvertCliTest, ADeepSaveFolderIsMadeOrRefusedWithoutACrash) {
  std::string deep;
  // 60000 characters, far more than the 4096 bytes Linux takes as one path, yet short enough to
  // pass as one argument.
  for (int i = 0; i < 30000; ++i) deep += "a/";
  const ProgramResult r = Convert({"-o", deep, "x.umd"});
  // Recursion that overflowed the stack would end the program by a signal instead of an exit code.
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Out, "创建目录失败！\n");
}

// More books at a time than the processors can use only costs threads: the
// count is bounded, with a word on standard error.
TEST_F(ConvertCliTest, AJobCountFarBeyondTheProcessorsIsBounded) {
  std::vector<std::string> args = {"-o", "out", "-j", "100000"};
  test::UmdSource book;
  book.Chapters = {{"一", "甲\n"}};
  // The name is added to the arguments first and then used for the file, so the two cannot differ.
  for (int i = 0; i < 40; ++i) {
    args.push_back("b" + std::to_string(i) + ".umd");
    test::WriteFileBytes(dir / args.back(), test::WriteUmd(book));
  }
  const ProgramResult r = Convert(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // The count depends on the machine's processors and is left open. The pattern has to match all
  // of standard error, so no other message may appear.
  EXPECT_THAT(r.Err,
              testing::MatchesRegex("velisto-convert: -j 100000: converting [0-9]+ books at a "
                                    "time \\(4 per processor\\)\n"));
  EXPECT_THAT(r.Out, HasSubstr("成功完成：40\n"));
}

TEST_F(ConvertCliTest, UsageErrorsGiveExitTwoWithAReason) {
  // 99999999999 is all digits but does not fit in 32 bits, and gets the same message as text that
  // is no number. "-1" after --jobs is taken as its value, not as an option, and errors of -j are
  // reported under --jobs.
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--set", "NoSuchField=1", "a.umd"}, "unknown setting 'NoSuchField'"},
      {{"--set", "TextFormat=one", "a.umd"},
       "TextFormat takes ansi, unicode, utf-8 or a whole number, got 'one'"},
      {{"--set", "TextMergeSize=", "a.umd"}, "TextMergeSize needs a whole number"},
      {{"--set", "TextMerge=99999999999", "a.umd"},
       "TextMerge takes none, chapters, size, all or a whole number"},
      {{"--set", "TextMergeChapter=99999999999", "a.umd"}, "TextMergeChapter needs a whole number"},
      {{"--set", "TextFormat", "a.umd"}, "--set expects NAME=VALUE"},
      {{"--set", "AnsiCodePage=4242", "a.umd"}, "AnsiCodePage takes 936 (GBK) or 950 (Big5)"},
      {{"--set", "AnsiCodePage=65001", "a.umd"}, "AnsiCodePage takes 936 (GBK) or 950 (Big5)"},
      {{"a.umd", "--set"}, "--set needs a value"},
      {{"-o"}, "-o needs a value"},
      {{"--jobs", "-1", "a.umd"}, "--jobs needs a number of 0 or more, got '-1'"},
      {{"-j", "two", "a.umd"}, "--jobs needs a number of 0 or more, got 'two'"},
      {{"a.umd", "--jobs"}, "--jobs needs a value"},
      {{"--jobs=", "a.umd"}, "--jobs needs a number of 0 or more, got ''"},
      {{"--frobnicate", "a.umd"}, "unknown option '--frobnicate'"},
      {{}, "no e-book files given"},
  };
  for (const auto& c : cases) {
    // No a.umd is ever written: the arguments have to be refused before any file is opened.
    const ProgramResult r = Convert(c.args);
    EXPECT_EQ(r.ExitCode, 2) << c.reason;
    EXPECT_THAT(r.Err, HasSubstr(c.reason));
    // One line, and the hint: not the whole help.
    EXPECT_THAT(r.Err,
                testing::MatchesRegex("velisto-convert: [^\n]*\n"
                                      "Try 'velisto-convert --help' for more information.\n"));
    // Nothing goes to standard output, so a script reading it gets no error text mixed in.
    EXPECT_EQ(r.Out, "");
  }
}

TEST_F(ConvertCliTest, ValidSettingsAreAcceptedAndHelpAndVersionExitZero) {
  // "--" ends the options, which makes -odd.txt a file name. The row also covers --set joined with
  // "=" and a number with a plus sign.
  const ProgramResult set =
      Convert({"--set", "TextFormat=1", "--set", "CodePageOut=big5", "--set=TextMergeSize=+20",
               "--set", "BookTitle=诗经", "--set", "AnsiCodePage=936", "--", "-odd.txt"});
  // 1 comes from the missing book alone; a refused setting would have given 2.
  EXPECT_EQ(set.ExitCode, 1);
  EXPECT_THAT(set.Out, HasSubstr("处理 -odd.txt\n"));

  const ProgramResult help = Convert({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_THAT(help.Out, HasSubstr("--set NAME=VALUE"));

  const ProgramResult version = Convert({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_THAT(version.Out, HasSubstr("velisto-convert "));
}

// -t and -e name what they choose; each sets the settings a user would
// have set by number.
TEST_F(ConvertCliTest, FormatsAndEncodingsByName) {
  test::UmdSource book;
  book.Chapters = {{"一", "书\n"}};
  test::WriteFileBytes(dir / "a.umd", test::WriteUmd(book));
  // The one character 书 tells the encodings apart: CA E9 in GBK, 66 4E in UTF-16LE. Its
  // traditional form is AE D1 in Big5 and 95 F8 in GBK. Between -e and CodePageOut the later one
  // decides the encoding, but -e gbk leaves an earlier "traditional" in force, hence 95 F8. "+="
  // adds a word to those already set: "keep" after "hongkong" leaves the character as it was.
  const struct {
    std::vector<std::string> args;
    const char* output;   // below out/
    std::string chapter;  // the chapter's bytes, after its title line; "" for no TXT
  } cases[] = {
      {{"-t", "zip"}, "a.umd.zip", "\xCA\xE9"},
      {{"-t", "TXT"}, "a/001_一.txt", "\xCA\xE9"},
      {{"--to=epub"}, "a.umd.epub", ""},
      {{"-t", "cbz"}, "a.umd.zip", "\xCA\xE9"},
      {{"-e", "gbk"}, "a.umd.zip", "\xCA\xE9"},
      {{"-e", "big5"}, "a.umd.zip", "\xAE\xD1"},
      {{"-e", "big5", "-e", "gbk"}, "a.umd.zip", "\xCA\xE9"},
      {{"--set", "CodePageOut=big5", "-e", "GBK"}, "a.umd.zip", "\xCA\xE9"},
      {{"--set", "CodePageOut=traditional", "-e", "gbk"}, "a.umd.zip", "\x95\xF8"},
      {{"-e", "gbk", "--set", "CodePageOut=big5"}, "a.umd.zip", "\xAE\xD1"},
      {{"--set", "CodePageOut=hongkong", "--set", "CodePageOut+=keep"}, "a.umd.zip", "\xCA\xE9"},
      {{"-e", "utf8"}, "a.umd.zip", "书"},
      {{"--encoding", "utf-8"}, "a.umd.zip", "书"},
      {{"-eutf-16le"}, "a.umd.zip", std::string("\x66\x4E", 2)},
      {{"-t", "txt", "-e", "utf-8"}, "a/001_一.txt", "书"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    // Without this a case could pass on the output of the one before it.
    std::filesystem::remove_all(dir / "out");
    std::vector<std::string> args = {"--no-config", "-o", "out", "--set", "TextNameWay=1"};
    // The case's own options follow the shared ones, so they win where both set the same thing.
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("a.umd");
    const ProgramResult r = Convert(args);
    // Fatal, since the checks below read the output; the first failing case ends the test.
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::string path = dir / ("out/" + std::string(c.output));
    ASSERT_TRUE(std::filesystem::exists(path)) << r.Out;
    // For EPUB only the existence of the file is checked.
    if (c.chapter.empty()) continue;
    // The book has one chapter, so the first entry of the archive is taken as its text.
    const std::string text =
        path.ends_with(".zip") ? test::ZipFiles(path).begin()->second : test::ReadFileBytes(path);
    // Searched for rather than compared, because the title line comes before the chapter.
    EXPECT_NE(text.find(c.chapter), std::string::npos) << text;
  }

  // A suggestion is given only for a near miss: "epbu" gets one, "pdf" does not. The words allowed
  // depend on the setting: "idioms" is valid for CodePageOut but not for CodePageIn.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } errors[] = {
      {{"-t", "epbu"}, "unknown output format 'epbu' (txt, zip, epub, cbz); did you mean 'epub'?"},
      {{"-t", "pdf"}, "unknown output format 'pdf' (txt, zip, epub, cbz)"},
      {{"-e", "utf9"},
       "unknown encoding 'utf9' (gbk, big5, utf-16le, utf-8); did you mean 'utf-8'?"},
      {{"--set", "CodePageOut=taiwan+tradtional"},
       "CodePageOut: unknown word 'tradtional' (default, gbk, big5, traditional, taiwan, "
       "taiwan-idioms, hongkong, keep, idioms); did you mean 'traditional'?"},
      {{"--set", "CodePageIn=idioms"},
       "CodePageIn: unknown word 'idioms' (default, gbk, big5, utf-8, taiwan, hongkong)"},
      {{"--set", "TextMerge+=all"}, "TextMerge is not a setting of words: --set TextMerge=VALUE"},
  };
  for (const auto& e : errors) {
    std::vector<std::string> args = e.args;
    // This book exists, so the error can only come from the option.
    args.push_back("a.umd");
    const ProgramResult r = Convert(args);
    EXPECT_EQ(r.ExitCode, 2);
    // Compared whole, which also proves that no suggestion is printed where none is expected.
    EXPECT_EQ(r.Err, std::string("velisto-convert: ") + e.error +
                         "\nTry 'velisto-convert --help' for more information.\n");
  }
}

// The habits of GNU programs: a one-line version under -V too, -q quiet
// but for the summary and the errors (on standard error), -j 0 one book per
// processor.
TEST_F(ConvertCliTest, VersionQuietAndJobsAsGnuProgramsHaveThem) {
  for (const char* version : {"-V", "--version"}) {
    const ProgramResult r = Convert({version});
    EXPECT_EQ(r.ExitCode, 0);
    // The pattern covers the whole output: one line with a version made of digits and dots.
    EXPECT_THAT(r.Out, testing::MatchesRegex("velisto-convert [0-9.]+\n"));
    EXPECT_EQ(r.Err, "");
  }
  test::UmdSource book;
  book.Chapters = {{"一", "甲\n"}};
  test::WriteFileBytes(dir / "a.umd", test::WriteUmd(book));
  test::WriteFileBytes(dir / "b.txt", "no book");
  const ProgramResult quiet =
      Convert({"--no-config", "-q", "-j", "0", "-o", "out", "a.umd", "b.txt"});
  // -q changes what is printed, not the result: b.txt still makes the run end with 1.
  EXPECT_EQ(quiet.ExitCode, 1);
  EXPECT_EQ(quiet.Out, "") << "no log lines";
  // With -q the summary moves to standard error and follows the line of the failed book.
  EXPECT_EQ(quiet.Err,
            "velisto-convert: b.txt: not a UMD or JAR e-book\n"
            "完成，总文件数：2。\n成功完成：1\n格式不支持或为图片集(UMD)：1\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a.umd.zip"));
}

}  // namespace
}  // namespace velisto

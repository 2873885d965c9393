// velisto-convert over folders, lists and retries, with its report, its
// settings sources and its option spellings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "cli/JsonLinesReport.h"
#include "platform/SettingsFile.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// 红楼梦 in GBK bytes, as names from Windows archives have it.
const std::string kGbkName = "\xBA\xEC\xC2\xA5\xC3\xCE";

// Runs velisto-convert over small books built in a temporary folder and checks its exit code, both
// output streams and the files it leaves. Book and StoreSettings lay down the input, Convert runs
// the program with that folder as its place, and ReportLines readies the JSON report for exact
// comparison. gtest builds a new fixture for each test, so tests share no files. Within one test
// the order of runs does matter, because stored settings and earlier outputs stay on disk and
// steer the runs after them. The JSON escaping test at the end calls JsonString directly instead.
class BatchCommandLineTest : public ::testing::Test {
 protected:
  // Standard input is /dev/null unless a test names a file, so a run that reads it meets the end
  // at once instead of waiting for a terminal.
  ProgramResult Convert(const std::vector<std::string>& args,
                        const std::string& stdinPath = "/dev/null") {
    return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path(), stdinPath);
  }
  // A one-chapter UMD book at the path below the test's folder.
  void Book(const std::string& path, const std::string& text = "甲\n") {
    // Existing folders are accepted, so several books can go below the same one.
    std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
    test::UmdSource book;
    book.Title = "";
    book.Chapters = {{"一", text}};
    test::WriteFileBytes(dir / path, test::WriteUmd(book));
  }
  // The stored settings the programs read, as the desktop program writes them.
  void StoreSettings(const std::string& file, const std::map<std::string, int>& numbers) {
    SettingsKeys keys;
    for (const auto& [name, value] : numbers) {
      // Names other than Jobs and WriteJad go to TxtInfo. A test that stores a setting of another
      // section has to extend this choice first.
      const char* section = name == "Jobs" || name == "WriteJad" ? "General" : "TxtInfo";
      SettingValue stored;
      stored.Type = SettingValue::Kind::Number;
      // A negative number wraps: -1 would be stored as 4294967295.
      stored.Number = static_cast<std::uint32_t>(value);
      keys[std::string("Software\\DarnixSoft\\Velisto\\Config\\") + section][name] = stored;
    }
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // A failed write is recorded as fatal but returns only from this helper; the calling test runs
    // on.
    ASSERT_TRUE(WriteSettingsFile(file, keys));
  }
  // The place the program itself looks in during a run, as the --help check further down confirms.
  // A file stored here takes effect without any option.
  std::string StoredSettingsPath() { return dir / ".config/velisto/settings.reg"; }
  TempDir dir;
};

// The report's lines with the time taken left out, which no test can know.
std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  // Anchored to the closing brace, so this also checks that the time is the last member and has
  // exactly three decimals.
  const std::regex seconds(",\"seconds\":[0-9]+\\.[0-9]{3}\\}$");
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // An ASSERT cannot be used in a function that returns a value. A line without the time is
    // reported and then kept unchanged.
    EXPECT_TRUE(std::regex_search(line, seconds)) << line;
    // The match includes the brace, so it is put back: a line ending in 4,"seconds":0.012} then
    // ends in 4}.
    lines.push_back(std::regex_replace(line, seconds, "}"));
  }
  return lines;
}

// Paths are compared whole and by byte, not folder by folder: a-b.umd, a/z.UMD, a/ with the GBK
// name (0xBA is above 'z'), b.umd, file-link.umd, x.umd/inner.umd.
TEST_F(BatchCommandLineTest, AFolderIsScannedInSortedOrderAndItsSubfoldersAreMirrored) {
  Book("lib/b.umd");
  Book("lib/a-b.umd");  // '-' sorts before '/': before the books below a/
  Book("lib/a/z.UMD");
  Book("lib/a/" + kGbkName + ".umd");
  Book("lib/x.umd/inner.umd");  // a folder named like a book is a folder
  Book("elsewhere/linked.umd");
  test::WriteFileBytes(dir / "lib/a/notes.txt", "not a book");
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "lib/link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "elsewhere/linked.umd").c_str(), (dir / "lib/file-link.umd").c_str()),
            0);

  const ProgramResult r = Convert({"-o", "out", "lib", "--report", "report.jsonl"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // The log and the output names show the GBK name decoded to UTF-8, while the report's source
  // keeps the bytes of the name on disk.
  EXPECT_EQ(r.Out,
            "处理 a-b.umd\n OK!a-b.umd处理完毕! \n"
            "处理 z.UMD\n OK!z.UMD处理完毕! \n"
            "处理 红楼梦.umd\n OK!红楼梦.umd处理完毕! \n"
            "处理 b.umd\n OK!b.umd处理完毕! \n"
            "处理 file-link.umd\n OK!file-link.umd处理完毕! \n"
            "处理 inner.umd\n OK!inner.umd处理完毕! \n"
            "完成，总文件数：6。\n成功完成：6\n格式不支持或为图片集(UMD)：0\n")
      << "sorted by bytes; the link to a folder is not followed, the one to a file is";
  for (const char* output : {"out/a/z.UMD.zip", "out/a/红楼梦.umd.zip", "out/b.umd.zip",
                             "out/file-link.umd.zip", "out/x.umd/inner.umd.zip"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / output)) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "out/link"));

  const std::vector<std::string> report = ReportLines(test::ReadFileBytes(dir / "report.jsonl"));
  // Fatal, because the next check indexes into the list.
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[2],
            "{\"source\":\"lib/a/\\udcba\\udcec\xC2\xA5\\udcc3\\udcce.umd\","
            "\"status\":\"converted\",\"reason\":null,"
            "\"output\":\"out/a/红楼梦.umd.zip\",\"chapters\":1,"
            "\"bytes_read\":" +
                std::to_string(std::filesystem::file_size(dir / ("lib/a/" + kGbkName + ".umd"))) +
                ",\"bytes_written\":" +
                std::to_string(std::filesystem::file_size(dir / "out/a/红楼梦.umd.zip")) + "}")
      << "a name that is not UTF-8 keeps its bytes as escapes";
}

TEST_F(BatchCommandLineTest, AFolderWithoutBooksIsToldWithTheExtensionsTheReadersTake) {
  Book("lib/a.umd");
  std::filesystem::create_directories(dir / "empty");
  // A file with another extension does not make the folder count as one with books.
  test::WriteFileBytes(dir / "empty/notes.txt", "not a book");
  const ProgramResult r = Convert({"-o", "out", "empty", "lib"});
  // A folder without books is only a notice: the exit code stays 0 as long as the books that were
  // found convert.
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "velisto-convert: empty: no .umd or .jar files below it\n");
  EXPECT_THAT(r.Out, HasSubstr("成功完成：1\n"));
}

// Run as a user, for whom a folder's rights count.
TEST_F(BatchCommandLineTest, AnUnreadableSubfolderIsToldAndTheRestConverts) {
  Book("lib/a.umd");
  Book("lib/locked/b.umd");
  // The account used below may not own these files, yet it has to read the book and create out
  // beside lib.
  for (const std::string& path : {dir.Path(), dir / "lib", dir / "lib/a.umd"})
    std::filesystem::permissions(path, std::filesystem::perms::all);
  ASSERT_EQ(chmod((dir / "lib/locked").c_str(), 0), 0);
  test::ProgramOptions options;
  options.AsUser = true;
  const ProgramResult r =
      test::RunProgram(VELISTO_CONVERT_BIN, {"-o", "out", "lib"}, dir.Path(), options);
  // Rights come back as soon as the run is over, so the folder can be listed and removed again.
  chmod((dir / "lib/locked").c_str(), 0700);
  // A folder that could not be searched counts as a failure even though each book that was found
  // converted.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "velisto-convert: cannot read the folder lib/locked: Permission denied\n");
  EXPECT_THAT(r.Out, HasSubstr("成功完成：1\n"));
}

// Blank lines (spaces and tabs alone too) name nothing; a folder on the list
// stands for the books below it, as a folder argument does.
TEST_F(BatchCommandLineTest, FromReadsOnePathALineFromAFileOrStandardInput) {
  Book("in/one.umd");
  Book("in/two.umd");
  Book("in/folder.umd/sub/three.umd");
  // Covers a CRLF line end, an empty line, spaces alone, a space and tab before CRLF, and a last
  // line without a line end.
  test::WriteFileBytes(dir / "list.txt",
                       "in/one.umd\r\n\n   \n \t\r\nin/folder.umd\nin/two.umd\nin/gone.umd");
  for (const bool fromStdin : {false, true}) {
    SCOPED_TRACE(fromStdin);
    // Clears the first pass's output, so the second cannot pass on files it did not write.
    std::filesystem::remove_all(dir / "out");
    const ProgramResult r = fromStdin ? Convert({"-o", "out", "--from", "-"}, dir / "list.txt")
                                      : Convert({"--from", "list.txt", "-o", "out"});
    EXPECT_EQ(r.ExitCode, 1) << "a book on the list is not there";
    // Books keep the order of the list, unsorted: three.umd comes before two.umd because its
    // folder is listed first. The folder counts as the one book in it, which makes the total 4.
    EXPECT_EQ(r.Out,
              "处理 one.umd\n OK!one.umd处理完毕! \n"
              "处理 three.umd\n OK!three.umd处理完毕! \n"
              "处理 two.umd\n OK!two.umd处理完毕! \n"
              "处理 gone.umd\n NO!找不到文件!\n"
              "完成，总文件数：4。\n成功完成：3\n找不到文件：1\n格式不支持或为图片集(UMD)：0\n");
    EXPECT_EQ(r.Err, "velisto-convert: in/gone.umd: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "out/one.umd.zip"));
    // Mirroring starts below the listed folder, so folder.umd itself is not part of the output
    // path.
    EXPECT_TRUE(std::filesystem::exists(dir / "out/sub/three.umd.zip"));
  }
  const ProgramResult missing = Convert({"--from", "nothing.txt"});
  // A list that cannot be read gives 2, unlike a missing book on a readable list, which gives 1.
  EXPECT_EQ(missing.ExitCode, 2);
  EXPECT_THAT(missing.Err, HasSubstr("--from nothing.txt: "));
}

// A retry over a partly converted list converts only what is missing; the
// books it skips write no log line and are reported as skipped.
TEST_F(BatchCommandLineTest, SkipExistingConvertsOnlyTheBooksWithoutOutput) {
  Book("in/a.umd");
  Book("in/b.umd");
  // Leaves the half-done state that the loop starts from: output for a, none for b.
  ASSERT_EQ(Convert({"-o", "out", "in/a.umd"}).ExitCode, 0);
  for (const int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    // The pass before wrote this file. Removing it brings back the half-done state; on the first
    // pass there is nothing to remove, which is no error.
    std::filesystem::remove(dir / "out/b.umd.zip");
    const ProgramResult r = Convert({"-o", "out", "-j", std::to_string(jobs), "--skip-existing",
                                     "--report", "-", "in/a.umd", "in/b.umd"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(r.Err, Not(HasSubstr("处理 a.umd"))) << "the log goes to stderr with --report -";
    // The skipped book still counts in the total of 2.
    EXPECT_THAT(r.Err, HasSubstr("处理 b.umd\n OK!b.umd处理完毕! \n完成，总文件数：2。\n"));
    // Standard output holds the report alone here; a stray log line would fail the pattern in
    // ReportLines.
    const std::vector<std::string> report = ReportLines(r.Out);
    ASSERT_EQ(report.size(), 2u) << r.Out;
    EXPECT_THAT(report[0], testing::StartsWith("{\"source\":\"in/a.umd\",\"status\":\"skipped\","
                                               "\"reason\":\"its output exists\","
                                               "\"output\":\"out/a.umd.zip\""));
    EXPECT_THAT(report[1], HasSubstr("\"status\":\"converted\""));
    // A numbered name would mean that a book was converted beside its existing output.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/a_1.umd.zip"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/b_1.umd.zip"));
  }
}

TEST_F(BatchCommandLineTest, TheReportHasOneLinePerSourceWithTheReasonOfEachFailure) {
  Book("in/good.umd");
  test::WriteFileBytes(dir / "in/bad.umd", "not a book at all");
  // Makes the good book come out as the folder out/good instead of an archive, so bytes_written
  // has to be summed over files.
  StoreSettings(StoredSettingsPath(), {{"TextCompress", 1}});
  // With two jobs books may finish in another order, yet the report lines are expected in the
  // order of the arguments.
  const ProgramResult r = Convert(
      {"-o", "out", "-j2", "--report", "r.jsonl", "in/bad.umd", "in/good.umd", "in/gone.jar"});
  EXPECT_EQ(r.ExitCode, 1);
  const std::vector<std::string> report = ReportLines(test::ReadFileBytes(dir / "r.jsonl"));
  ASSERT_EQ(report.size(), 3u);
  // The 17 bytes read are the whole text "not a book at all": a failed book still reports what was
  // read, with no output and no chapters.
  EXPECT_EQ(report[0],
            "{\"source\":\"in/bad.umd\",\"status\":\"failed\",\"reason\":\"not a UMD "
            "e-book\",\"output\":null,\"chapters\":0,\"bytes_read\":17,"
            "\"bytes_written\":0}");
  EXPECT_THAT(report[1],
              testing::MatchesRegex(
                  "\\{\"source\":\"in/good.umd\",\"status\":\"converted\",\"reason\":null,"
                  "\"output\":\"out/good\",\"chapters\":1,\"bytes_read\":[1-9][0-9]*,"
                  "\"bytes_written\":4\\}"))
      << "a folder of TXT files: their bytes summed";
  EXPECT_THAT(report[2],
              HasSubstr("\"status\":\"failed\",\"reason\":\"No such file or directory\""));
  EXPECT_THAT(r.Err, HasSubstr("velisto-convert: in/bad.umd: not a UMD e-book\n"));
  EXPECT_THAT(r.Err, HasSubstr("velisto-convert: in/gone.jar: No such file or directory\n"));

  // A save folder that cannot be made fails every book for that reason.
  test::WriteFileBytes(dir / "blocker", "");
  // blocker is a regular file, so no folder can be made below it.
  const ProgramResult blocked =
      Convert({"-o", "blocker/out", "--report", "b.jsonl", "in/good.umd"});
  // The run as a whole fails with 2, not the 1 of a failed book, and the report is still written.
  EXPECT_EQ(blocked.ExitCode, 2);
  EXPECT_THAT(blocked.Err,
              HasSubstr("velisto-convert: cannot create the save folder blocker/out: "));
  EXPECT_THAT(test::ReadFileBytes(dir / "b.jsonl"),
              HasSubstr("\"status\":\"failed\",\"reason\":\"cannot create the save folder"));
}

TEST_F(BatchCommandLineTest, NoJadAndTheStoredWriteJadLeaveTheSourceFolderUntouched) {
  std::filesystem::create_directories(dir / "in");
  std::filesystem::copy_file(std::string(VELISTO_SAMPLES_DIR) + "/song-lyrics-javabook.jar",
                             dir / "in/book.jar");
  // The run that writes the .jad has to stay last, since the two checks before it rely on the file
  // never having existed.
  ASSERT_EQ(Convert({"-o", "out1", "--no-jad", "in/book.jar"}).ExitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "in/book.jad"));
  StoreSettings(StoredSettingsPath(), {{"WriteJad", 0}});
  ASSERT_EQ(Convert({"-o", "out2", "in/book.jar"}).ExitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "in/book.jad"));
  // WriteJad=0 is still stored at this point; --no-config passes it over and the default applies.
  ASSERT_EQ(Convert({"-o", "out3", "--no-config", "in/book.jar"}).ExitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "in/book.jad")) << "written by default";
}

// Where the settings come from: the stored file, another one, or none.
TEST_F(BatchCommandLineTest, ConfigAndNoConfigChooseTheSettingsARunStartsFrom) {
  Book("in/a.umd");
  StoreSettings(StoredSettingsPath(), {{"TextCompress", 1}});
  // Has no TextCompress, so a run with this file writes an archive where the stored settings give
  // a folder. That difference shows which source was read.
  StoreSettings(dir / "other.reg", {{"TextFormat", 2}, {"TextMergeSize", 77}});
  const struct {
    std::vector<std::string> args;
    const char* output;
  } cases[] = {
      {{}, "stored/a"},
      {{"--no-config"}, "stored/a.umd.zip"},
      {{"--config", "other.reg"}, "stored/a.umd.zip"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir / "stored");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "stored", "in/a.umd"});
    const ProgramResult r = Convert(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(std::filesystem::exists(dir / c.output)) << c.output;
  }
  // Gives a setting's value as --list-settings prints it, after the other arguments have had their
  // effect.
  const auto value = [&](const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> all = args;
    all.push_back("--list-settings");
    const ProgramResult r = Convert(all);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    std::smatch m;
    // The name has to start a line, so one that is the tail of a longer name does not match. Group
    // 3 is the value and ends at the first space, so only values without spaces can be checked
    // this way.
    const std::regex line("(^|\n)" + name + " +(number|text) +([^ ]+) ");
    return std::regex_search(r.Out, m, line) ? m[3].str() : "(missing)";
  };
  EXPECT_EQ(value({}, "TextCompress"), "folder") << "by its name";
  EXPECT_EQ(value({"--no-config"}, "TextMergeSize"), "10") << "the first-start default";
  EXPECT_EQ(value({"--config", "other.reg"}, "TextMergeSize"), "77");
  // --set wins over the file: 77 is stored in other.reg, 5 is used.
  EXPECT_EQ(value({"--config", "other.reg", "--set", "TextMergeSize=5"}, "TextMergeSize"), "5");
  EXPECT_EQ(value({"--set", "AnsiCodePage=950"}, "AnsiCodePage"), "big5");
  EXPECT_EQ(value({"--set", "BookTitle=诗经"}, "BookTitle"), "\"诗经\"");

  const ProgramResult help = Convert({"--help"});
  EXPECT_THAT(help.Out, HasSubstr("Settings are read from " + StoredSettingsPath()));
  // A file that is not there, a file that holds no settings and a folder: each is refused with 2
  // rather than replaced by defaults.
  for (const char* bad : {"missing.reg", "in/a.umd", "in"}) {
    const ProgramResult r = Convert({"--config", bad, "in/a.umd"});
    EXPECT_EQ(r.ExitCode, 2) << bad;
    EXPECT_THAT(r.Err, HasSubstr(std::string("--config ") + bad + ": ")) << bad;
  }
}

TEST_F(BatchCommandLineTest, SettingValuesAreCheckedAndOddOnesWarnedOfButUsed) {
  Book("in/a.umd");
  const ProgramResult unknown = Convert({"--set", "TextFormatt=1", "in/a.umd"});
  EXPECT_EQ(unknown.ExitCode, 2);
  // The whole text is compared, so the suggestion, the hint and the absence of other lines are all
  // checked.
  EXPECT_EQ(unknown.Err,
            "velisto-convert: unknown setting 'TextFormatt'; did you mean 'TextFormat'? "
            "(--list-settings lists them)\n"
            "Try 'velisto-convert --help' for more information.\n");

  // TextFormat 7 is outside 0-2 and, as a stored 7 would, writes UNICODE.
  const ProgramResult odd = Convert({"-o", "out", "--set", "TextFormat=7", "in/a.umd"});
  // A number out of range is no usage error, unlike the unknown name above.
  EXPECT_EQ(odd.ExitCode, 0);
  EXPECT_EQ(odd.Err,
            "velisto-convert: warning: TextFormat=7 is outside 0-2; it is used as a "
            "stored value would be\n");
  const test::Files files = test::ZipFiles(dir / "out/a.umd.zip");
  // Fatal, because the next line dereferences the first entry.
  ASSERT_EQ(files.size(), 1u);
  // FF FE is the byte order mark of UTF-16LE, which shows the format that was used.
  EXPECT_EQ(files.begin()->second.substr(0, 2), "\xFF\xFE");
}

TEST_F(BatchCommandLineTest, EverySpellingOfAnOptionWithAValueWorks) {
  Book("in/a.umd");
  // The number in each folder name is the entry's position counted from 1, and the loop relies on
  // it. One entry puts the option after the book, and --out is a shortened --output.
  const std::vector<std::vector<std::string>> spellings = {
      {"-oout1", "in/a.umd"},        {"-o", "out2", "in/a.umd"}, {"in/a.umd", "--output", "out3"},
      {"--output=out4", "in/a.umd"}, {"--out=out5", "in/a.umd"},
  };
  for (size_t i = 0; i < spellings.size(); ++i) {
    const ProgramResult r = Convert(spellings[i]);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(std::filesystem::exists(dir / ("out" + std::to_string(i + 1) + "/a.umd.zip"))) << i;
  }
}

// A stored Jobs is -j's default; the command line's -j wins over it.
TEST_F(BatchCommandLineTest, TheStoredJobsSettingGivesTheBooksAtATime) {
  Book("in/a.umd");
  // Far above the limit, so that the notice on standard error shows the setting was read; one book
  // converts the same with any job count.
  StoreSettings(StoredSettingsPath(), {{"Jobs", 100000}});
  const ProgramResult stored = Convert({"-o", "out", "in/a.umd"});
  EXPECT_THAT(stored.Err, HasSubstr("velisto-convert: -j 100000: converting "));
  const ProgramResult given = Convert({"-o", "out", "-j", "1", "in/a.umd"});
  // No notice at all means the stored 100000 had no effect.
  EXPECT_EQ(given.Err, "");
}

TEST(JsonStringTest, EscapesWhatJsonNeedsAndKeepsBytesThatAreNotUtf8) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"plain 红楼梦", "\"plain 红楼梦\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"tab\tnl\n\x7F", "\"tab\\u0009nl\\u000a\\u007f\""},
      {"\xBA\xEC"
       "a",
       "\"\\udcba\\udceca\""},
      {"\xE7\xBA", "\"\\udce7\\udcba\""},  // a character cut short
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace velisto

// The README's recipe for an archive too large for one machine, driven with
// GNU parallel on this one: slices of one list on two "hosts" (an ssh
// stand-in that runs the command here), each book's output in its own
// place below the save folder (--base), a worker killed in the middle of
// its slice, and the retry of what the job log lists as failed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "support/JarWriter.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;

constexpr char kParallel[] = "/usr/bin/parallel";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Report lines without the time each book took.
std::vector<std::string> WithoutSeconds(const std::string& report) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(report))
    lines.push_back(std::regex_replace(line, std::regex(",\"seconds\":[0-9.]+\\}$"), "}"));
  return lines;
}

std::string Field(const std::string& line, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(line, m, std::regex("\"" + name + "\":\"([^\"]*)\""))) return "";
  return m[1];
}

void MakeExecutable(const std::string& path, const std::string& script) {
  test::WriteFileBytes(path, script);
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (!entry.is_directory())
      files.insert(std::filesystem::relative(entry.path(), folder).string());
  return files;
}

std::string InShell(const std::string& command) { return "set -e; " + command; }

TEST(ArchiveRecipeSlicesTest,
     SlicesInParallelGiveTheReportOfOneRunAndARetryConvertsOnlyWhatIsMissing) {
  ASSERT_TRUE(std::filesystem::exists(kParallel)) << "GNU parallel (scripts/install-deps)";
  TempDir dir;
  std::string list;
  for (int i = 0; i < 7; ++i) {
    test::UmdSource book;
    book.Title = "";
    book.Chapters = {{"一", std::string(i + 1, 'x') + "\n"}};
    const std::string path = dir / ("library/book" + std::to_string(i) + ".umd");
    std::filesystem::create_directories(dir / "library");
    test::WriteFileBytes(path, test::WriteUmd(book));
    list += path + "\n";
  }
  test::WriteFileBytes(dir / "library/broken.umd", "not a book");
  list += dir / "library/broken.umd\n";
  test::WriteFileBytes(dir / "books.txt", list);
  std::filesystem::create_directories(dir / "single");
  std::filesystem::create_directories(dir / "sliced");

  const std::string convert = VELISTO_CONVERT_BIN;
  const ProgramResult single = test::RunProgram(
      "/bin/sh",
      {"-c", InShell(convert + " -q --from ../books.txt -o out --report - > report.jsonl || true")},
      dir / "single");
  ASSERT_EQ(single.ExitCode, 0) << single.Err;

  // Slices of three lines, two at a time, each with its own report on
  // standard output, which parallel keeps in the list's order.
  const std::string recipe = std::string(kParallel) +
                             " --will-cite -j 2 --pipe -N 3 --keep-order " + convert +
                             " -q --from - -o out --report - < ../books.txt > report.jsonl";
  const ProgramResult sliced =
      test::RunProgram("/bin/sh", {"-c", InShell(recipe + " || true")}, dir / "sliced");
  ASSERT_EQ(sliced.ExitCode, 0) << sliced.Err;
  const std::vector<std::string> expected =
      WithoutSeconds(test::ReadFileBytes(dir / "single/report.jsonl"));
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(WithoutSeconds(test::ReadFileBytes(dir / "sliced/report.jsonl")), expected);
  EXPECT_THAT(sliced.Err, testing::HasSubstr("broken.umd: not a UMD e-book"));

  // A book whose output went missing: the retry over the whole list
  // converts it alone, the others are skipped unread.
  std::filesystem::remove(dir / "sliced/out/book4.umd.zip");
  const std::string retry =
      std::string(kParallel) + " --will-cite -j 2 --pipe -N 3 --keep-order " + convert +
      " -q --skip-existing --from - -o out --report - < ../books.txt" + " > retry.jsonl";
  ASSERT_EQ(
      test::RunProgram("/bin/sh", {"-c", InShell(retry + " || true")}, dir / "sliced").ExitCode, 0);
  std::vector<std::string> statuses;
  for (const std::string& line : WithoutSeconds(test::ReadFileBytes(dir / "sliced/retry.jsonl"))) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex("\"status\":\"([a-z]+)\""))) << line;
    statuses.push_back(m[1]);
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"skipped", "skipped", "skipped", "skipped",
                                                "converted", "skipped", "skipped", "failed"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "sliced/out/book4.umd.zip"));
  EXPECT_FALSE(std::filesystem::exists(dir / "sliced/out/book4_1.umd.zip"));
}

class ArchiveRecipeTest : public ::testing::Test {
 protected:
  // One book of that text at path below the library.
  void Book(const std::string& path, int chapters = 1) {
    const std::string at = dir / ("library/" + path);
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    if (path.ends_with(".jar")) {
      test::JarSource jar;
      jar.Chapters = {{"一", path + "\n"}};
      test::WriteJar(at, jar);
      return;
    }
    test::UmdSource book;
    book.Title = "";
    for (int i = 0; i < chapters; ++i)
      book.Chapters.push_back({"第" + std::to_string(i + 1) + "章", path + std::string(4000, 'x')});
    test::WriteFileBytes(at, test::WriteUmd(book));
  }
  // A stuck worker would hold the test for ever: it is killed instead.
  ProgramResult Shell(const std::string& command) {
    test::ProgramOptions options;
    options.TimeLimitSeconds = 100;
    return test::RunProgram("/bin/sh", {"-c", command}, dir.Path(), options);
  }
  TempDir dir;
};

// Same-named books of different folders, listed by --from: with --base each
// goes where it is below the library, so none takes another's name, and a
// retry with --skip-existing judges each book by its own place.
TEST_F(ArchiveRecipeTest, BaseGivesEachBookOfAListItsOwnPlace) {
  std::string list;
  for (int i = 0; i < 120; ++i) {
    const std::string path = "d" + std::to_string(i / 10) + "/" + std::to_string(i) + "/book.umd";
    Book(path);
    list += dir / ("library/" + path) + "\n";
  }
  test::WriteFileBytes(dir / "books.txt", list);
  const std::string convert = std::string(VELISTO_CONVERT_BIN) +
                              " --no-config -q -j 4 --base library --from books.txt -o out";
  const ProgramResult first = Shell(convert + " --report first.jsonl");
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  const std::set<std::string> outputs = FilesBelow(dir / "out");
  EXPECT_EQ(outputs.size(), 120u);
  for (int i = 0; i < 120; ++i)
    EXPECT_EQ(
        outputs.count("d" + std::to_string(i / 10) + "/" + std::to_string(i) + "/book.umd.zip"), 1u)
        << i;

  for (const int i : {7, 64, 119})
    std::filesystem::remove(
        dir / ("out/d" + std::to_string(i / 10) + "/" + std::to_string(i) + "/book.umd.zip"));
  const ProgramResult retry = Shell(convert + " --skip-existing --report retry.jsonl");
  ASSERT_EQ(retry.ExitCode, 0) << retry.Err;
  std::vector<int> converted;
  int skipped = 0;
  const std::vector<std::string> lines = Lines(test::ReadFileBytes(dir / "retry.jsonl"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Field(lines[i], "status") == "converted") converted.push_back(static_cast<int>(i));
    skipped += Field(lines[i], "status") == "skipped";
  }
  EXPECT_EQ(converted, (std::vector<int>{7, 64, 119}));
  EXPECT_EQ(skipped, 117);
  EXPECT_EQ(FilesBelow(dir / "out"), outputs) << "no _1: each book in its own place";

  // A plain file argument is placed the same way; one outside the base is
  // a usage error, before anything is converted.
  EXPECT_EQ(Shell(std::string(VELISTO_CONVERT_BIN) +
                  " --no-config -q --base library -o plain library/d3/30/book.umd")
                .ExitCode,
            0);
  EXPECT_TRUE(std::filesystem::exists(dir / "plain/d3/30/book.umd.zip"));
  test::WriteFileBytes(dir / "outside.umd", test::ReadFileBytes(dir / "library/d0/0/book.umd"));
  const ProgramResult outside =
      Shell(std::string(VELISTO_CONVERT_BIN) + " --no-config --base library -o other outside.umd");
  EXPECT_EQ(outside.ExitCode, 2);
  EXPECT_EQ(outside.Err, "velisto-convert: --base library: outside.umd is not below it\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "other"));
  // So is a line of --from's list, wherever it stands in the list.
  test::WriteFileBytes(dir / "mixed.txt",
                       "library/d0/0/book.umd\noutside.umd\nlibrary/d1/10/book.umd\n");
  const ProgramResult listed = Shell(std::string(VELISTO_CONVERT_BIN) +
                                     " --no-config --base library -o other --from mixed.txt");
  EXPECT_EQ(listed.ExitCode, 2);
  EXPECT_EQ(listed.Err, "velisto-convert: --base library: outside.umd is not below it\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "other"));
}

// The recipe as the README gives it, on two hosts of one machine. A worker
// killed in the middle of its slice leaves each of its books converted
// whole or not at all, the report shorter than the list and the job log
// naming the slice; the retry of the failed slices then converts what is
// missing, and the reports add up to the list, one line a book.
TEST_F(ArchiveRecipeTest, TheRecipeOnTwoHostsSurvivesAKilledWorkerAndItsRetry) {
  ASSERT_TRUE(std::filesystem::exists(kParallel)) << "GNU parallel (scripts/install-deps)";
  std::vector<std::string> books;
  for (int i = 0; i < 24; ++i) {
    const std::string path = "shelf" + std::to_string(i % 3) + "/" + std::to_string(i / 3) +
                             (i % 6 == 5 ? "/book.jar" : "/book.umd");
    Book(path, 40);
    books.push_back(path);
  }
  std::string list;
  for (const std::string& path : books) list += dir / ("library/" + path) + "\n";
  test::WriteFileBytes(dir / "books.txt", list);
  const std::set<std::string> library = FilesBelow(dir / "library");

  // parallel reaches a host as "ssh HOST -- COMMAND"; this one runs COMMAND here,
  // with the login shell an sshd sets (parallel's remote side runs under $SHELL,
  // and a test may be started without one).
  MakeExecutable(dir / "ssh-here",
                 "#!/bin/sh\n"
                 "export SHELL=/bin/sh\n"
                 "while [ $# -gt 0 ]; do case $1 in -*) shift ;; *) break ;; esac; done\n"
                 "shift\n"
                 "[ \"$1\" = -- ] && shift\n"
                 "exec sh -c \"$*\"\n");
  // The worker of the second slice is killed the first time, once its first
  // book is reported, in the middle of the next.
  // (A command started with & reads nothing unless told what: its list is
  // handed on. The wait ends too when the worker ended by itself.)
  const std::string convert = VELISTO_CONVERT_BIN;
  MakeExecutable(dir / "worker",
                 "#!/bin/sh\n"
                 "slice=$1; shift\n"
                 "if [ \"$slice\" = 2 ] && mkdir '" +
                     dir / "killed" +
                     "' 2>/dev/null; then\n"
                     "  exec 3<&0\n"
                     "  '" +
                     convert +
                     "' \"$@\" <&3 & pid=$!\n"
                     "  until [ -s '" +
                     dir / "reports/2.jsonl" +
                     "' ] || ! kill -0 $pid 2>/dev/null; do sleep 0.001; done\n"
                     "  kill -9 $pid; wait $pid; exit 137\n"
                     "fi\n"
                     "exec '" +
                     convert + "' \"$@\"\n");
  test::WriteFileBytes(dir / "hosts.txt", "1/hostA\n1/hostB\n");
  std::filesystem::create_directories(dir / "reports");
  // parallel's options (the retry adds --resume-failed), then the command.
  const std::string parallel = std::string(kParallel) + " --will-cite --ssh " + dir / "ssh-here" +
                               " --sshloginfile " + dir / "hosts.txt" + " --joblog " +
                               dir / "jobs.log" + " --pipe -N 8";
  const std::string command = " " + dir / "worker" +
                              " {#} --no-config -q -j 1 --no-jad --skip-existing --base " +
                              dir / "library" + " --from - -o " + dir / "out" + " --report " +
                              dir / "reports/{#}.jsonl < books.txt";
  const std::string counted = "cat $(ls -v " + dir / "reports/*.jsonl" + ") | wc -l";

  const ProgramResult first = Shell(parallel + command);
  EXPECT_EQ(first.ExitCode, 1) << "one slice failed: " << first.Err;
  const std::vector<std::string> log = Lines(test::ReadFileBytes(dir / "jobs.log"));
  ASSERT_EQ(log.size(), 4u) << "a header and three slices";
  std::set<std::string> failedSlices;
  for (std::size_t i = 1; i < log.size(); ++i) {
    std::istringstream fields(log[i]);
    std::string seq, host, start, runtime, send, receive, exitValue, signal;
    fields >> seq >> host >> start >> runtime >> send >> receive >> exitValue >> signal;
    if (exitValue != "0" || signal != "0") failedSlices.insert(seq);
  }
  EXPECT_EQ(failedSlices, std::set<std::string>{"2"});
  const ProgramResult shortCount = Shell(counted);
  EXPECT_LT(std::stoi(shortCount.Out), 24) << "the report is shorter than the list";

  // Every book's output is whole, or its slice is listed for the retry; no
  // output is ever half there under its final name.
  for (std::size_t i = 0; i < books.size(); ++i) {
    const std::string output = dir / ("out/" + books[i] + ".zip");
    if (std::filesystem::exists(output))
      EXPECT_EQ(test::ZipFiles(output).size(), books[i].ends_with(".jar") ? 1u : 40u) << output;
    else
      EXPECT_TRUE(i >= 8 && i < 16) << books[i] << " is neither converted nor listed";
  }

  const ProgramResult retry = Shell(parallel + " --resume-failed" + command);
  EXPECT_EQ(retry.ExitCode, 0) << retry.Err;
  EXPECT_EQ(Shell(counted).Out, "24\n") << "a report line for every book of the list";
  std::vector<std::string> lines;
  for (const char* slice : {"1", "2", "3"})
    for (const std::string& line :
         WithoutSeconds(test::ReadFileBytes(dir / ("reports/" + std::string(slice) + ".jsonl"))))
      lines.push_back(line);
  ASSERT_EQ(lines.size(), 24u);
  std::set<std::string> outputs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(Field(lines[i], "source"), dir / ("library/" + books[i]));
    const std::string status = Field(lines[i], "status");
    EXPECT_TRUE(status == "converted" || status == "skipped") << lines[i];
    outputs.insert(books[i] + ".zip");
  }
  EXPECT_EQ(FilesBelow(dir / "out"), outputs) << "each book once, at its place; no staging left";
  EXPECT_EQ(FilesBelow(dir / "library"), library) << "no .jad in the archive";
}

}  // namespace
}  // namespace velisto

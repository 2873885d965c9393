// velisto-convert when writing fails part way and when its run is broken off:
// what was written is whole, nothing temporary stays behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/Charsets.h"
#include "platform/ZipArchive.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::ProgramOptions;
using test::ProgramResult;
using test::RunningProgram;
using test::TempDir;
using ::testing::UnorderedElementsAre;

using test::Files;
using test::FilesIn;
using test::ZipFiles;

// A book of `chapters` chapters of varied text, so that it deflates poorly.
std::string Book(int chapters, int charsPerChapter) {
  return test::WriteUmd(test::VariedBook("长书", chapters, charsPerChapter, 7));
}

// Gives each test its own folder with the books, the outputs and a private temporary folder, so
// that any file found in tmp comes from this test's own runs.
class FaultsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "tmp");
    // The / binds before the +, so the value is "TMPDIR=" followed by the path. Options copied
    // from this one keep the setting.
    options.Environment = {"TMPDIR=" + dir / "tmp"};
  }
  std::vector<std::string> Args(const std::string& out, bool loose,
                                const std::vector<std::string>& books) {
    std::vector<std::string> args = {"-o", out};
    // Without the switch the program packs the chapters into a ZIP, so loose picks between the two
    // forms of output.
    if (loose) args.insert(args.end(), {"--set", "TextCompress=1"});
    args.insert(args.end(), books.begin(), books.end());
    return args;
  }
  // Files left in the temporary folder.
  std::vector<std::string> TempLeftovers() {
    std::vector<std::string> names;
    // Subfolders may stay; only files count as leftovers.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "tmp"))
      if (!e.is_directory()) names.push_back(e.path().filename().string());
    return names;
  }
  // Runs velisto-convert in dir with the test's temporary folder.
  ProgramResult Convert(const std::vector<std::string>& args) {
    return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path(), options);
  }
  TempDir dir;
  ProgramOptions options;
};

TEST_F(FaultsEndToEndTest, FullDiskEitherWritesTheWholeBookOrNothingAndSaysSo) {
  test::WriteFileBytes(dir / "book.umd", Book(40, 600));
  // Both reference runs share the save folder, as book.umd.zip and the folder book do not clash.
  ASSERT_EQ(Convert(Args("ref", false, {"book.umd"})).ExitCode, 0);
  ASSERT_EQ(Convert(Args("ref", true, {"book.umd"})).ExitCode, 0);
  const Files zipReference = ZipFiles(dir / "ref/book.umd.zip");
  const Files looseReference = FilesIn(dir / "ref/book");
  ASSERT_EQ(zipReference.size(), 40u);
  // Once the two are shown to be equal, looseReference serves as the expected content for both
  // forms below.
  ASSERT_TRUE(looseReference == zipReference) << "the same files loose and packed";

  // The limit applies to a single file. A chapter takes some 1,200 bytes in GBK, so 700 is too
  // small for even one, while 4096 holds a loose chapter but not necessarily the whole archive.
  // For the limits in between the outcome is left open: either is accepted if it is complete.
  for (std::uint64_t limit : {1, 700, 4096, 20000, 60000, 200000, 1000000}) {
    for (bool loose : {false, true}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + (loose ? " folder" : " zip"));
      TempDir run;
      std::filesystem::create_directories(run / "out");
      // A file that was there before must survive a failed book, so cleaning up must not empty the
      // whole save folder.
      test::WriteFileBytes(run / "out/mine.txt", "the user's own file");
      ProgramOptions limited = options;
      // A copy, so the limit does not reach the fixture's options.
      limited.FileSizeLimit = limit;
      const ProgramResult r = test::RunProgram(
          VELISTO_CONVERT_BIN, Args(run / "out", loose, {dir / "book.umd"}), dir.Path(), limited);
      // On POSIX systems, going over a process's file size limit raises SIGXFSZ, which kills by
      // default. The program has to end by itself, with an error it can report.
      ASSERT_EQ(r.Signal, 0) << r.Err;
      // The smallest and the largest limit have a fixed outcome, so a program that always failed
      // or always claimed success would not pass.
      if (limit == 1) {
        EXPECT_EQ(r.ExitCode, 1) << "nothing fits";
      }
      if (limit >= 1000000) {
        EXPECT_EQ(r.ExitCode, 0) << "everything fits";
      }
      EXPECT_EQ(test::ReadFileBytes(run / "out/mine.txt"), "the user's own file");
      const std::string place = loose ? "book" : "book.umd.zip";
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(run / "out"))
        names.push_back(e.path().filename().string());
      if (r.ExitCode == 0) {
        EXPECT_NE(r.Out.find(" OK!book.umd处理完毕! "), std::string::npos) << r.Out;
        EXPECT_TRUE((loose ? FilesIn(run / "out/book") : ZipFiles(run / "out/book.umd.zip")) ==
                    looseReference)
            << "everything written";
        // Nothing but the book's output and the file from before: a staging name left over after
        // success fails here too.
        EXPECT_THAT(names, UnorderedElementsAre("mine.txt", place));
      } else {
        EXPECT_EQ(r.ExitCode, 1) << r.Err;
        EXPECT_NE(r.Out.find("处理 book.umd\n NO!写入失败!\n"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("格式不支持或为图片集(UMD)：1"), std::string::npos) << r.Out;
        // rfind from position 0 can match only at the start, so this asks whether the message
        // begins with the program's name and the source's path as given.
        EXPECT_EQ(r.Err.rfind("velisto-convert: " + dir / "book.umd: ", 0), 0u) << r.Err;
        EXPECT_THAT(names, UnorderedElementsAre("mine.txt")) << "nothing of the book is left";
      }
      // The temporary folder must be empty after success and failure alike.
      EXPECT_EQ(TempLeftovers(), std::vector<std::string>{});
    }
  }
}

// An EPUB that cannot be written whole fails its book and leaves nothing of
// it under its name, nor in the temporary folder.
TEST_F(FaultsEndToEndTest, FullDiskLeavesNoPartOfAnEpub) {
  test::WriteFileBytes(dir / "book.umd", Book(40, 600));
  for (std::uint64_t limit : {1, 4096, 20000, 40000, 10000000}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDir run;
    ProgramOptions limited = options;
    limited.FileSizeLimit = limit;
    const ProgramResult r = test::RunProgram(
        VELISTO_CONVERT_BIN, {"-o", run / "out", "--set", "OutputFormat=1", dir / "book.umd"},
        dir.Path(), limited);
    ASSERT_EQ(r.Signal, 0) << r.Err;
    std::vector<std::string> names;
    // The save folder is not made by the test, and the iterator throws if it is missing, so the
    // program must create it even when the book fails.
    for (const auto& e : std::filesystem::directory_iterator(run / "out"))
      names.push_back(e.path().filename().string());
    if (limit == 1) {
      EXPECT_EQ(r.ExitCode, 1) << "nothing fits";
    }
    if (limit >= 10000000) {
      EXPECT_EQ(r.ExitCode, 0) << "everything fits";
    }
    if (r.ExitCode == 0) {
      EXPECT_THAT(names, UnorderedElementsAre("book.umd.epub"));
      // The last of the 40 chapters is there, so a successful run has written the book to its end.
      EXPECT_EQ(ZipFiles(run / "out/book.umd.epub").count("OEBPS/text/c0040.xhtml"), 1u);
    } else {
      EXPECT_EQ(r.ExitCode, 1);
      EXPECT_NE(r.Out.find("处理 book.umd\n NO!写入失败!\n"), std::string::npos) << r.Out;
      EXPECT_EQ(r.Err.rfind("velisto-convert: " + dir / "book.umd: ", 0), 0u) << r.Err;
      EXPECT_THAT(names, UnorderedElementsAre()) << "nothing of the book is left";
    }
    EXPECT_EQ(TempLeftovers(), std::vector<std::string>{});
  }
}

// A disk that fills part way through a folder of chapters: the files that
// fit were written, yet none of them is left, and the book has failed.
TEST_F(FaultsEndToEndTest, AFolderWrittenPartWayLeavesNothingOfTheBook) {
  test::UmdSource growing;
  growing.Title = "长书";
  // Chapter c has 100 * c ASCII characters, so sizes rise steadily: chapter 15 has 1500, chapter
  // 16 has 1600, and the last has 4000. Failure therefore comes only after several files are
  // complete.
  for (int c = 1; c <= 40; ++c)
    growing.Chapters.push_back({"第" + std::to_string(c) + "章", std::string(100 * c, 'x')});
  test::WriteFileBytes(dir / "growing.umd", test::WriteUmd(growing));
  ProgramOptions limited = options;
  limited.FileSizeLimit = 1500;  // the first 15 chapters fit
  const ProgramResult r = test::RunProgram(
      VELISTO_CONVERT_BIN, Args(dir / "out", true, {"growing.umd"}), dir.Path(), limited);
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_NE(r.Out.find("处理 growing.umd\n NO!写入失败!\n"), std::string::npos) << r.Out;
  // The source is named as it was given on the command line, here without a folder.
  EXPECT_NE(r.Err.find("velisto-convert: growing.umd: cannot write "), std::string::npos) << r.Err;
  // is_empty throws for a missing folder, so the save folder itself has to exist.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out")) << "nothing of the book, no staging";
}

// Waits until pred holds or a minute has passed.
template <typename Pred>
bool WaitFor(Pred pred) {
  // 6000 rounds of 10 ms make the minute, apart from the time pred takes. pred is tried before the
  // first wait, so a condition that already holds costs nothing.
  for (int i = 0; i < 6000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The names in a folder (none when it is not there).
std::vector<std::string> EntriesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error))
    names.push_back(e.path().filename().string());
  return names;
}

// The staging folder or archive a run writes the book into, if there is one.
std::string StagedOutput(const std::string& folder) {
  std::error_code error;  // the folder may not be there yet, a file gone again
  // With the error argument a missing folder gives an iterator at its end, not an exception, and
  // the result is the empty string.
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
    if (e.path().filename().string().rfind(".velisto-", 0) == 0) return e.path().string();
  }
  return "";
}

// A book stopped part way, by Ctrl-C or SIGTERM at several points of its
// writing, leaves nothing under any final name, so that a retry with
// --skip-existing converts it again rather than trusting a short copy.
TEST_F(FaultsEndToEndTest, AStoppedBookLeavesNothingAndARetryConvertsItWhole) {
  // Large enough that its chapters take longer to write than a stop takes
  // to be seen.
  test::WriteFileBytes(dir / "big.umd", Book(8000, 400));
  const struct {
    const char* Name;
    std::vector<std::string> Settings;
    const char* Output;  // below the save folder
  } forms[] = {
      {"folder", {"--set", "TextCompress=1"}, "big"},
      {"zip", {}, "big.umd.zip"},
      {"epub", {"--set", "OutputFormat=1"}, "big.umd.epub"},
  };
  const auto contents = [](const std::string& path) {
    return std::filesystem::is_directory(path) ? FilesIn(path) : ZipFiles(path);
  };
  for (const auto& form : forms) {
    std::vector<std::string> args = form.Settings;
    args.insert(args.end(), {"-o", "ref", "big.umd"});
    ASSERT_EQ(Convert(args).ExitCode, 0);
    const Files reference = contents(dir / (std::string("ref/") + form.Output));
    ASSERT_GE(reference.size(), 8000u);
    int stoppedPartWay = 0;
    for (int attempt = 0; attempt < 8 && stoppedPartWay < 2; ++attempt) {
      SCOPED_TRACE(std::string(form.Name) + " attempt " + std::to_string(attempt));
      TempDir run;
      const std::string out = run / "out";
      std::vector<std::string> runArgs = form.Settings;
      runArgs.insert(runArgs.end(), {"-o", out, "--report", run / "report.jsonl", dir / "big.umd"});
      RunningProgram program(VELISTO_CONVERT_BIN, runArgs, dir.Path(), options);
      // Stop once the writer has begun (its staging name is there), a little
      // later at each attempt.
      ASSERT_TRUE(WaitFor([&] { return !StagedOutput(out).empty(); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
      program.Signal(attempt % 2 ? SIGTERM : SIGINT);
      const ProgramResult r = program.Wait();
      const std::string report = test::ReadFileBytes(run / "report.jsonl");
      EXPECT_EQ(TempLeftovers(), std::vector<std::string>{});
      EXPECT_EQ(StagedOutput(out), "") << "nothing left under a staging name";
      const std::string placed = out + "/" + form.Output;
      if (r.Out.find(" OK!") != std::string::npos) {
        // The signal came after the last chapter: the book is whole.
        EXPECT_EQ(contents(placed), reference);
        continue;
      }
      ++stoppedPartWay;
      EXPECT_EQ(r.ExitCode, 1) << r.Err;
      EXPECT_NE(r.Out.find("处理 big.umd\n NO!用户中止!\n"), std::string::npos) << r.Out;
      EXPECT_NE(report.find("\"status\":\"stopped\""), std::string::npos) << report;
      EXPECT_EQ(EntriesIn(out), std::vector<std::string>{}) << "no output under any name";

      std::vector<std::string> retry = form.Settings;
      retry.insert(retry.end(), {"--skip-existing", "-o", out, dir / "big.umd"});
      const ProgramResult again = Convert(retry);
      EXPECT_EQ(again.ExitCode, 0) << again.Out << again.Err;
      EXPECT_NE(again.Out.find(" OK!big.umd"), std::string::npos) << again.Out;
      EXPECT_EQ(contents(placed), reference);
    }
    EXPECT_GE(stoppedPartWay, 1) << form.Name << ": the book was never stopped part way";
  }
}

TEST_F(FaultsEndToEndTest, NextRunRemovesWhatAKilledRunLeft) {
  test::WriteFileBytes(dir / "big.umd", Book(3000, 300));
  test::WriteFileBytes(dir / "small.umd", Book(2, 10));
  {
    RunningProgram program(VELISTO_CONVERT_BIN, Args(dir / "out", false, {"big.umd"}), dir.Path(),
                           options);
    // Killed while writing: its spool and its archive's staging file are there.
    ASSERT_TRUE(
        WaitFor([&] { return !TempLeftovers().empty() && !StagedOutput(dir / "out").empty(); }));
    program.Signal(SIGKILL);
    EXPECT_EQ(program.Wait().Signal, SIGKILL);
  }
  ASSERT_FALSE(TempLeftovers().empty()) << "a killed run leaves its spool";
  ASSERT_NE(StagedOutput(dir / "out"), "") << "and its output, under a staging name";
  EXPECT_FALSE(std::filesystem::exists(dir / "out/big.umd.zip")) << "never under its own";

  const ProgramResult r = Convert(Args(dir / "out", false, {"small.umd"}));
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(TempLeftovers(), std::vector<std::string>{});
  EXPECT_EQ(StagedOutput(dir / "out"), "");
}

TEST_F(FaultsEndToEndTest, SecondCtrlCEndsAtOnceAndTakesTheTemporaryFilesAlong) {
  test::WriteFileBytes(dir / "big.umd", Book(6000, 400));
  RunningProgram program(VELISTO_CONVERT_BIN, Args(dir / "out", false, {"big.umd"}), dir.Path(),
                         options);
  ASSERT_TRUE(
      WaitFor([&] { return !TempLeftovers().empty() && !StagedOutput(dir / "out").empty(); }));
  // Two signals of one kind sent at once would merge into one, and a second
  // sent later may come after a quick stop has ended the program: a Ctrl-C
  // and a SIGTERM, both waiting while the program is held, are taken one
  // after the other.
  program.Signal(SIGSTOP);
  program.Signal(SIGINT);
  program.Signal(SIGTERM);
  program.Signal(SIGCONT);
  const ProgramResult r = program.Wait();
  EXPECT_EQ(r.ExitCode, 130);
  EXPECT_EQ(TempLeftovers(), std::vector<std::string>{});
  EXPECT_EQ(StagedOutput(dir / "out"), "") << "nothing half written stays in the save folder";
}

}  // namespace
}  // namespace velisto

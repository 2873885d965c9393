// velisto-convert with many books at a time under a limit on its address
// space (ulimit -v, 1 GiB): the threads and memory it asks for may be
// refused, but every book gets its report line, and is either converted
// whole or failed with a reason, never for want of a thread. 300 books 30
// and 60 at a time, and 20 books with 60 jobs, three threads for each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/JarWriter.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::ProgramOptions;
using test::ProgramResult;
using test::TempDir;

// Converts 300 small books once without a limit and keeps that report as the reference, then
// repeats the work three times under a limit and holds each run against it. WriteBooks makes the
// sources, and ReadReport turns a report into a map by source path for both sides. Paths are
// matched by exchanging the leading folder, so the file names must stay the same between runs. A
// book may fail under the limit, but then its report line, the missing output, the exit code and
// standard error all have to agree.
constexpr int kBooks = 300;
// Matched at the start of a line only, so whatever follows it is left open.
constexpr char kRunNotice[] = "velisto-convert: the system would not start another thread";

// Small books of both kinds, each of its own text.
void WriteBooks(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kBooks; ++i) {
    // Adding 1000 and dropping the first digit pads to three places: 7 becomes 1007, then 007.
    // Sorted by name, the books are then in numeric order too.
    const std::string number = std::to_string(1000 + i).substr(1);
    const std::string text = "第" + std::to_string(i) + "首 明月几时有，把酒问青天。\n";
    if (i % 2 == 0) {
      test::UmdSource umd;
      umd.Title = "书" + number;
      // One to seven chapters here and one to five in a JAR, so the books differ in size as well
      // as in text.
      for (int c = 0; c < 1 + i % 7; ++c) umd.Chapters.push_back({"章" + std::to_string(c), text});
      test::WriteFileBytes(folder + "/b" + number + ".umd", test::WriteUmd(umd));
    } else {
      test::JarSource jar;
      for (int c = 0; c < 1 + i % 5; ++c) jar.Chapters.push_back({"词" + std::to_string(c), text});
      test::WriteJar(folder + "/b" + number + ".jar", jar);
    }
  }
}

struct ReportLine {
  std::string Status, Reason, Output;
};

// The report's lines by source (ASCII paths, so no escapes to undo).
std::map<std::string, ReportLine> ReadReport(const std::string& path, int& lines) {
  std::map<std::string, ReportLine> report;
  // The fields must come in this order. Source and output may not contain a quote, while a reason
  // may hold backslash escapes, which are kept as they are written.
  const std::regex line(
      R"re(^\{"source":"([^"]*)","status":"([a-z]+)","reason":(null|"(?:[^"\\]|\\.)*"),"output":(null|"[^"]*"),.*\}$)re");
  // An unquoted null becomes an empty string; anything else loses its two quotes.
  const auto unquoted = [](const std::string& s) {
    return s == "null" ? std::string() : s.substr(1, s.size() - 2);
  };
  std::istringstream in(test::ReadFileBytes(path));
  lines = 0;
  // The count goes up in the loop header, so a line that does not match is counted as well,
  // although it never reaches the map.
  for (std::string text; std::getline(in, text); ++lines) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) {
      ADD_FAILURE() << "not a report line: " << text;
      continue;
    }
    // Has to come before the assignment, which would replace an earlier line for the same source
    // without a trace.
    EXPECT_EQ(report.count(m[1]), 0u) << "twice: " << m[1];
    report[m[1]] = {m[2], unquoted(m[3]), unquoted(m[4])};
  }
  return report;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// With the error code, a folder that does not exist gives an empty list instead of an exception; a
// run in which every book failed may leave no output folder.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, error))
    if (!e.is_directory()) files.push_back(std::filesystem::relative(e.path(), folder).string());
  return files;
}

TEST(ScarceMemoryEndToEndTest, ManyBooksAtATimeUnderAMemoryLimitConvertWholeOrFailWithAReason) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory cannot live under a limit of the address space";
#endif
  TempDir dir;
  WriteBooks(dir / "in");
  std::filesystem::create_directories(dir / "tmp");
  ProgramOptions options;
  options.Environment = {"TMPDIR=" + dir / "tmp"};
  // Turns a run that hangs, say waiting for a thread that never started, into a failure by
  // TimedOut.
  options.TimeLimitSeconds = 120;

  // What each book gives without the limit.
  const ProgramResult reference = test::RunProgram(
      VELISTO_CONVERT_BIN,
      {"--no-config", "--no-jad", "-q", "-j", "4", "-o", "ref", "--report", "ref.jsonl", "in"},
      dir.Path(), options);
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;
  int lines = 0;
  const std::map<std::string, ReportLine> expected = ReadReport(dir / "ref.jsonl", lines);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kBooks));
  std::filesystem::create_directories(dir / "in20");
  // The map is sorted by source, so these are b000 to b019, UMD and JAR in turn.
  for (int i = 0; i < 20; ++i) {
    const std::string name =
        std::filesystem::path(std::next(expected.begin(), i)->first).filename();
    std::filesystem::copy_file(dir / ("in/" + name), dir / ("in20/" + name));
  }

  const struct {
    int books;
    const char* jobs;
  } runs[] = {{kBooks, "30"}, {kBooks, "60"}, {20, "60"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::Message() << run.books << " books, -j " << run.jobs);
    const std::string in = run.books == kBooks ? "in" : "in20";
    const std::string out = in + "-out" + run.jobs, report = out + ".jsonl";
    // ulimit counts in KiB, so 1048576 is 1 GiB. exec then puts the converter in the shell's
    // place, with $0 as its path and the rest as its arguments, so the exit code and signal seen
    // here are its own.
    const ProgramResult r = test::RunProgram(
        "/bin/sh",
        {"-c", "ulimit -v 1048576; exec \"$0\" \"$@\"", VELISTO_CONVERT_BIN, "--no-config",
         "--no-jad", "-j", run.jobs, "-o", out, "--report", report, in},
        dir.Path(), options);
    ASSERT_FALSE(r.TimedOut);
    ASSERT_EQ(r.Signal, 0) << r.Err;

    const std::map<std::string, ReportLine> given = ReadReport(dir / report, lines);
    EXPECT_EQ(lines, run.books) << "every report line";
    std::set<std::string> failed;
    for (const auto& [refSource, book] : expected) {
      // Drops the two letters of in: in/b007.umd becomes /b007.umd and then in20/b007.umd.
      const std::string source = in + refSource.substr(2);
      // The run of 20 books has no files for the other 280, so those are not looked for in its
      // report.
      if (run.books < kBooks && !std::filesystem::exists(dir / source)) continue;
      SCOPED_TRACE(source);
      const auto it = given.find(source);
      ASSERT_NE(it, given.end()) << "no report line";
      const ReportLine& line = it->second;
      if (line.Status == "converted") {
        // Without its first three letters, ref, the reference output is the path below the save
        // folder. The run must have chosen the same name there.
        ASSERT_EQ(line.Output, out + book.Output.substr(3));
        // Compares the entries and their contents, not the bytes of the archives.
        EXPECT_TRUE(test::ZipFiles(dir / line.Output) == test::ZipFiles(dir / book.Output))
            << "the output whole";
        continue;
      }
      EXPECT_EQ(line.Status, "failed");
      EXPECT_FALSE(line.Reason.empty());
      // Too few threads may slow a book down but not fail it. The second text is the system's
      // message for EAGAIN, the error with which starting a thread is refused.
      EXPECT_EQ(line.Reason.find("thread"), std::string::npos) << line.Reason;
      EXPECT_EQ(line.Reason.find("Resource temporarily unavailable"), std::string::npos)
          << line.Reason;
      // A failed book may not leave a partial output under the name it would have had.
      EXPECT_FALSE(std::filesystem::exists(dir / (out + book.Output.substr(3))));
      failed.insert(source);
    }
    // One failed book is enough for exit code 1, while the notice about threads alone leaves it at
    // 0.
    EXPECT_EQ(r.ExitCode, failed.empty() ? 0 : 1) << r.Err;
    // Standard error: each failed book's line, and at most the run's one
    // notice of threads it could not start.
    int notices = 0, bookLines = 0;
    for (const std::string& line : Lines(r.Err)) {
      if (line.rfind(kRunNotice, 0) == 0) {
        ++notices;
        continue;
      }
      ++bookLines;
      // Any line that is not the notice must name a book of this run, so a message of another kind
      // fails here.
      EXPECT_EQ(line.rfind("velisto-convert: " + in + "/", 0), 0u) << line;
    }
    EXPECT_LE(notices, 1) << r.Err;
    EXPECT_EQ(bookLines, static_cast<int>(failed.size())) << r.Err;
    EXPECT_NE(r.Out.find("完成，总文件数：" + std::to_string(run.books) + "。"), std::string::npos)
        << r.Out.substr(0, 2000);
    // All the runs share this folder, so it must be empty after each one, also when books failed
    // halfway.
    EXPECT_THAT(FilesBelow(dir / "tmp"), ::testing::ElementsAre()) << "temporary files left";
    for (const std::string& file : FilesBelow(dir / out))
      EXPECT_EQ(file.find(".velisto-"), std::string::npos) << "staging left: " << file;
  }
}

}  // namespace
}  // namespace velisto

// A run whose threads the system will not start, and one whose archive runs
// out of memory as it is written: every other book is converted as ever, the
// run goes on, and it tells what it did without.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "formats/StandardFormats.h"
#include "support/FakeRunView.h"
#include "support/Faults.h"
#include "support/JarWriter.h"
#include "support/OutputFiles.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::TempDir;

constexpr char kRefusalProblem[] =
    "problem : the system would not start another thread: Resource temporarily unavailable; "
    "the books go on with the threads there are";

// A UMD book with more text than its pipe walks ahead, in many chapters.
std::string LongUmd(unsigned seed) {
  static const char* const kWords[] = {"春", "眠", "不", "觉", "晓", "处", "闻", "啼", "鸟", "夜"};
  test::UmdSource source;
  source.Title = "长书" + std::to_string(seed);
  for (int c = 0; c < 60; ++c) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
      seed = seed * 1103515245 + 12345;
      text += kWords[(seed >> 16) % 10];
      if (i % 50 == 49) text += "\n";
    }
    source.Chapters.push_back({"第" + std::to_string(c + 1) + "章", text});
  }
  return test::WriteUmd(source);
}

std::string ShortJar() {
  test::JarSource source;
  source.Chapters = {{"一", "明月几时有"}, {"二", "把酒问青天"}, {"三", "不知天上宫阙"}};
  return [&] {
    TempDir dir;
    test::WriteJar(dir / "a.jar", source);
    return test::ReadFileBytes(dir / "a.jar");
  }();
}

// What a run left in the save folder: each output by name, as its files
// (an archive's entries, a folder's files) or, for an EPUB, its bytes.
std::map<std::string, test::Files> Outputs(const std::string& save) {
  std::map<std::string, test::Files> outputs;
  for (const auto& e : std::filesystem::directory_iterator(save)) {
    const std::string name = e.path().filename().string();
    if (e.is_directory())
      outputs[name] = test::FilesIn(e.path());
    else if (e.path().extension() == ".zip")
      outputs[name] = test::ZipFiles(e.path());
    else
      outputs[name] = {{"", test::ReadFileBytes(e.path())}};
  }
  return outputs;
}

std::vector<std::string> Problems(const test::FakeRunView& view) {
  std::vector<std::string> problems;
  for (const std::string& event : view.Events())
    if (event.rfind("problem ", 0) == 0) problems.push_back(event);
  return problems;
}

class ScarceResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TMPDIR", temp.Path().c_str(), 1);
    std::filesystem::create_directories(dir / "in");
    test::WriteFileBytes(dir / "in/a.umd", LongUmd(1));
    test::WriteFileBytes(dir / "in/b.jar", ShortJar());
    test::WriteFileBytes(dir / "in/c.umd", LongUmd(2));
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  // Converts the books into a fresh save folder; its outputs.
  std::map<std::string, test::Files> Convert(test::FakeRunView& view, int jobs,
                                             const ConversionSettings& settings) {
    save = dir / ("save" + std::to_string(++runs));
    BookOutputPlace writer{StandardOutputFormats()};
    ConversionRun run(StandardReaders(), &writer);
    outcome = run.Run(view.Request(save, settings, jobs), view, {});
    return Outputs(save);
  }
  std::vector<std::string> Books(int count = 3) const {
    const std::vector<std::string> all = {dir / "in/a.umd", dir / "in/b.jar", dir / "in/c.umd"};
    return {all.begin(), all.begin() + count};
  }

  TempDir dir, temp;
  std::string save;
  int runs = 0;
  RunOutcome outcome;
};

ConversionSettings Settings(int format) {
  ConversionSettings settings;
  settings.TextCompress = format == 1 ? 1 : 0;  // 0: a ZIP, 1: a folder of files
  settings.OutputFormat = format == 2 ? kOutputEpub : kOutputTxt;
  return settings;
}

// Twelve jobs for three books, four threads each: three workers, and helpers
// for each book's writer and its UMD text. Refused every thread, the run
// converts the books one after the other on its own thread, each without
// helpers; refused its first worker only, it goes on with the others; a
// book alone refused its first helper goes on without it. Each way the books
// are those of a run that had its threads, and the run says so once.
TEST_F(ScarceResourcesTest, ThreadsTheSystemRefusesCostNoBookAndTheRunSaysSoOnce) {
  const struct {
    int books;
    int refused;
  } ways[] = {{3, kRefuseEveryStart}, {3, 1}, {1, 1}};
  for (const int format : {0, 1, 2}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", " << way.books
                                      << " books, refused " << way.refused);
      test::FakeRunView had(Books(way.books));
      const auto expected = Convert(had, 12, Settings(format));
      ASSERT_EQ(outcome.FailedCount, 0);
      ASSERT_EQ(expected.size(), static_cast<std::size_t>(way.books));
      EXPECT_THAT(Problems(had), ::testing::ElementsAre());

      const std::uint64_t before = RefusedThreadStarts().Count;
      test::FakeRunView refused(Books(way.books));
      std::map<std::string, test::Files> given;
      {
        const test::ThreadRefusal refusal(way.refused);
        given = Convert(refused, 12, Settings(format));
      }
      EXPECT_GT(RefusedThreadStarts().Count, before);
      EXPECT_EQ(outcome.FailedCount, 0);
      EXPECT_TRUE(given == expected) << "the same books, byte for byte";
      EXPECT_EQ(refused.Log(), had.Log());
      EXPECT_THAT(Problems(refused), ::testing::ElementsAre(kRefusalProblem));
    }
  }
}

// Memory running out inside libzip's callbacks as a book's archive is begun
// or written, one by one or with helpers, fails that book as out of memory,
// logged as memory is and never as a write that failed; the other books are
// converted as ever, and nothing of the failed one stays.
TEST_F(ScarceResourcesTest, MemoryRunningOutInTheArchiveFailsThatBookAloneAsOutOfMemory) {
  const struct {
    int format;
    zip_source_cmd_t command;
  } cases[] = {
      {0, ZIP_SOURCE_BEGIN_WRITE},
      {0, ZIP_SOURCE_WRITE},
      {2, ZIP_SOURCE_WRITE},
  };
  for (const auto& c : cases) {
    for (const int jobs : {1, 12}) {
      SCOPED_TRACE(testing::Message()
                   << "format " << c.format << ", command " << c.command << ", jobs " << jobs);
      test::FakeRunView had(Books());
      const auto expected = Convert(had, jobs, Settings(c.format));
      ASSERT_EQ(expected.size(), 3u);

      test::FakeRunView view(Books());
      std::map<std::string, test::Files> given;
      {
        const test::ZipCallbackFault fault(ZipCallback::Target, c.command, 2);
        given = Convert(view, jobs, Settings(c.format));
        EXPECT_EQ(fault.TimesThrown(), 1);
      }
      EXPECT_EQ(outcome.FailedCount, 1);
      const std::vector<std::string> problems = Problems(view);
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(problems[0].substr(problems[0].size() - 15), ": out of memory") << problems[0];
      const std::vector<std::string> log = view.Log();
      EXPECT_EQ(std::count(log.begin(), log.end(), " NO!不支持格式或为图片集!"), 1);
      EXPECT_EQ(std::count(log.begin(), log.end(), " NO!写入失败!"), 0);
      // The two others are there as ever; nothing of the third, staged or not.
      EXPECT_EQ(given.size(), 2u);
      for (const auto& [name, files] : given) {
        ASSERT_TRUE(expected.count(name)) << name;
        EXPECT_TRUE(files == expected.at(name)) << name;
      }
      EXPECT_THAT(test::FilesIn(temp / "VELISTO"), ::testing::ElementsAre());
    }
  }
}

}  // namespace
}  // namespace velisto

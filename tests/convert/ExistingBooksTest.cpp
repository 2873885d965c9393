// What a run does with a book whose output an earlier run left: a new name
// beside it, nothing, or the old output replaced once the new one is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "formats/StandardFormats.h"
#include "support/FakeRunView.h"
#include "support/OutputFiles.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ExistingBooksTest : public ::testing::Test {
 protected:
  std::string Book(const std::string& name, const char* text) {
    test::UmdSource source;
    source.Chapters = {{"第一章", text}};
    const std::string path = dir / name;
    test::WriteFileBytes(path, test::WriteUmd(source));
    return path;
  }

  // Runs the sources with ExistingBooks = existing, loose TXT folders when
  // loose, else one ZIP archive per book.
  std::vector<std::pair<int, BookReport>> Run(const std::vector<std::string>& sources, int existing,
                                              bool loose = false, int jobs = 1) {
    ConversionSettings settings;
    settings.ExistingBooks = existing;
    settings.TextCompress = loose ? 1 : 0;
    BookOutputPlace place{StandardOutputFormats()};
    ConversionRun run(StandardReaders(), &place);
    test::FakeRunView view(sources);
    run.Run(view.Request(save, settings, jobs), view, {});
    return view.Reports();
  }

  TempDir dir;
  std::string save = dir / "out";
};

TEST_F(ExistingBooksTest, EachChoiceDoesWhatItSaysWithTheOutputOfAnEarlierRun) {
  const struct {
    int existing;
    BookReport::Status how;
    std::vector<std::string> names;
    const char* firstHolds;  // what book.umd.zip holds afterwards
  } cases[] = {
      {kExistingNewName, BookReport::Status::Converted, {"book.umd.zip", "book_1.umd.zip"}, "old"},
      {kExistingSkip, BookReport::Status::Skipped, {"book.umd.zip"}, "old"},
      {kExistingReplace, BookReport::Status::Converted, {"book.umd.zip"}, "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    fs::remove_all(save);
    const std::string book = Book("book.umd", "旧的");
    ASSERT_EQ(Run({book}, kExistingNewName).at(0).second.How, BookReport::Status::Converted);
    const std::string old = test::ReadFileBytes(save + "/book.umd.zip");
    Book("book.umd", "新的，更长的一章");

    const auto reports = Run({book}, c.existing);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second.How, c.how) << reports[0].second.Reason;
    EXPECT_EQ(Names(save), c.names);
    const bool holdsOld = test::ReadFileBytes(save + "/book.umd.zip") == old;
    EXPECT_EQ(holdsOld, std::string(c.firstHolds) == "old");
  }
}

// A folder of loose files is replaced whole: files of the old output the new
// one does not have go with it, and nothing staged is left.
TEST_F(ExistingBooksTest, ReplacingAFolderLeavesOnlyTheNewFiles) {
  const std::string book = Book("book.umd", "一章");
  ASSERT_EQ(Run({book}, kExistingNewName, true).at(0).second.How, BookReport::Status::Converted);
  const std::vector<std::string> written = Names(save + "/book");
  test::WriteFileBytes(save + "/book/stale.txt", "left by hand");

  const auto reports = Run({book}, kExistingReplace, true);
  EXPECT_EQ(reports.at(0).second.How, BookReport::Status::Converted);
  EXPECT_EQ(reports.at(0).second.Output, save + "/book");
  EXPECT_EQ(Names(save), std::vector<std::string>{"book"});
  EXPECT_EQ(Names(save + "/book"), written);
}

// Books of one run that take the same name: a later one never replaces an
// earlier one, one by one or at the same time, whether the run replaces the
// outputs of earlier runs or gives new names beside them.
TEST_F(ExistingBooksTest, NoBookOfARunReplacesAnother) {
  std::vector<std::string> books;
  const std::vector<std::string> texts = {"alpha", "bravo", "charlie"};
  for (const std::string& text : texts) {
    fs::create_directories(dir / text);
    books.push_back(Book(text + "/book.umd", text.c_str()));
  }
  const std::vector<std::string> names = {"book.umd.zip", "book_1.umd.zip", "book_2.umd.zip"};
  for (int existing : {kExistingReplace, kExistingNewName}) {
    for (int jobs : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "existing " << existing << ", jobs " << jobs);
      fs::remove_all(save);
      const auto reports = Run(books, existing, false, jobs);
      ASSERT_EQ(reports.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].second.Output, save + "/" + names[i]);
        const test::Files files = test::ZipFiles(save + "/" + names[i]);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files.begin()->second.find(texts[i]), std::string::npos) << "its own book";
      }
      EXPECT_EQ(Names(save), names);
    }
  }
}

// Run again over the same books, replacing takes the names they had, each
// for the book that had it: no copies pile up.
TEST_F(ExistingBooksTest, ReplacingAgainGivesSameNamedBooksTheNamesTheyHad) {
  std::vector<std::string> books;
  for (const char* folder : {"a", "b", "c"}) {
    fs::create_directories(dir / folder);
    books.push_back(Book(std::string(folder) + "/book.umd", folder));
  }
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    fs::remove_all(save);
    Run(books, kExistingNewName, false, jobs);
    for (int again = 0; again < 2; ++again) Run(books, kExistingReplace, false, jobs);
    EXPECT_EQ(Names(save),
              (std::vector<std::string>{"book.umd.zip", "book_1.umd.zip", "book_2.umd.zip"}));
  }
}

// A book that fails leaves the old output as it was.
TEST_F(ExistingBooksTest, ABookThatFailsLeavesTheOutputItWouldReplace) {
  const std::string book = Book("book.umd", "一章");
  ASSERT_EQ(Run({book}, kExistingNewName).at(0).second.How, BookReport::Status::Converted);
  const std::string old = test::ReadFileBytes(save + "/book.umd.zip");
  test::WriteFileBytes(book, "not a UMD file");

  const auto reports = Run({book}, kExistingReplace);
  EXPECT_EQ(reports.at(0).second.How, BookReport::Status::Failed);
  EXPECT_EQ(Names(save), std::vector<std::string>{"book.umd.zip"});
  EXPECT_EQ(test::ReadFileBytes(save + "/book.umd.zip"), old);
}

}  // namespace
}  // namespace velisto

// A run's list held compactly gives back every book exactly as it was added,
// in its place, whatever folders the books are in and in whatever order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/BookList.h"

namespace velisto {
namespace {

using namespace std::string_literals;

TEST(BookListTest, EveryBookComesBackAsAdded) {
  const std::vector<FoundBook> books = {
      {"lib/a/one.umd", "a"},
      {"lib/a/two.umd", "a"},
      {"book.umd", ""},                 // no folder at all
      {"lib/a/three.jar", "a"},         // a folder met again after another
      {"lib/a/four.umd", "elsewhere"},  // the same folder going elsewhere
      {"/abs/", ""},                    // no file name
      {"lib/a/n\0ul.umd"s, "a"},        // bytes a file name cannot hold
      {"/", ""},
      {"", ""},
      {"lib//double.umd", "x/y"},
  };
  BookList list;
  for (const FoundBook& book : books) list.Add(book);
  ASSERT_EQ(list.Size(), books.size());
  for (std::size_t i = 0; i < books.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.At(i), books[i]);
    EXPECT_EQ(list.PathAt(i), books[i].Path);
    EXPECT_EQ(list.SubfolderAt(i), books[i].Subfolder);
  }
  EXPECT_EQ(std::vector<FoundBook>(list.begin(), list.end()), books);
  EXPECT_EQ(list.Subfolders(), (std::vector<std::string>{"", "a", "elsewhere", "x/y"}));
}

// A copy outlives the list it was made from, and either may grow on its own.
// (A copy that pointed into the list it came from reads freed memory here,
// which the sanitizers' run of the suite reports.)
TEST(BookListTest, ACopyStandsOnItsOwn) {
  BookList copy;
  {
    BookList list{{"lib/a/one.umd", "a"}, {"lib/b/two.umd", "b"}};
    copy = list;
    list.Add("lib/c/three.umd", "c");
    const BookList second(list);
    EXPECT_EQ(second.PathAt(2), "lib/c/three.umd");
  }
  copy.Add("lib/a/four.umd", "a");
  EXPECT_EQ(std::vector<FoundBook>(copy.begin(), copy.end()),
            (std::vector<FoundBook>{
                {"lib/a/one.umd", "a"}, {"lib/b/two.umd", "b"}, {"lib/a/four.umd", "a"}}));
  BookList moved(std::move(copy));
  EXPECT_EQ(moved.PathAt(1), "lib/b/two.umd");
  EXPECT_EQ(moved.SubfolderAt(2), "a");
}

TEST(BookListTest, AnEmptyListHasNoBooks) {
  const BookList list;
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_TRUE(list.Subfolders().empty());
}

}  // namespace
}  // namespace velisto

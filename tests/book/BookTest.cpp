/*
 * Checks how a book hands out its chapters, reports failure and keeps titles. Chapters enter
 * either as held text or as a function that makes the text; both leave through TakeChapter, which
 * strips the byte order mark and gives each text away once. The title and extension stay readable
 * through ChapterAt after the text is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "book/Book.h"
#include "book/TitleText.h"
#include "text/EncodedText.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

// Callers pass the result as a temporary that dies with the statement, so the book must have the
// bytes for itself once AddChapter returns.
std::unique_ptr<EncodedText> Stored(const std::string& bytes) {
  auto text = std::make_unique<EncodedText>();
  text->Append(bytes);
  return text;
}

TEST(BookTest, StoredChaptersAreTakenOnceWithoutTheirHeader) {
  // Low byte first: 2D 4E is U+4E2D.
  const std::string utf16 = "\x2D\x4E\x87\x65"s;  // 中文
  Book book;
  book.AddChapter(*Stored("\xFF\xFE"s + utf16), "A", ".txt");
  book.AddChapter(*Stored("plain"), "B", ".htm");
  ASSERT_EQ(book.ChapterCount(), 2);
  EXPECT_EQ(book.ChapterAt(1)->Title, "B");
  EXPECT_EQ(book.ChapterAt(1)->Extension, ".htm");

  const std::unique_ptr<EncodedText> text = book.TakeChapter(0);
  ASSERT_NE(text, nullptr);
  // Six bytes went in and four come out; the mark lives on only in Encoding and Kind.
  EXPECT_EQ(text->View(), utf16);
  EXPECT_EQ(text->Encoding, kEncodingUtf16);
  EXPECT_EQ(text->Kind, kKindUtf16LeBom);
  EXPECT_EQ(book.TakeChapter(0), nullptr) << "a chapter is handed out once";

  const std::unique_ptr<EncodedText> plain = book.TakeChapter(1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Encoding, kEncodingAnsi);
  EXPECT_EQ(plain->View(), "plain");
  EXPECT_EQ(book.ChapterCount(), 2) << "the chapters' records stay";
}

TEST(BookTest, ChaptersOutsideTheListAreNull) {
  Book book;
  book.AddChapter(*Stored("a"), "A", ".txt");
  // With one chapter, 1 is the first index past the end.
  for (int i : {-1, 1, 1000}) {
    EXPECT_EQ(book.ChapterAt(i), nullptr) << i;
    EXPECT_EQ(book.TakeChapter(i), nullptr) << i;
  }
  // The refused calls did not use up the real chapter.
  EXPECT_NE(book.TakeChapter(0), nullptr);
}

TEST(BookTest, AMadeChapterIsMadeWhenTakenAndOnlyThen) {
  Book book;
  int made = 0;
  book.AddChapter(
      [&made] {
        ++made;
        auto text = std::make_unique<EncodedText>();
        // Two literals, because a hex escape takes every hex digit after it and would swallow the
        // a. The s suffix keeps the NUL.
        text->Append(
            "\xFF\xFE"
            "a\0"s);
        return text;
      },
      "A", ".txt");
  book.AddChapter([]() -> std::unique_ptr<EncodedText> { return nullptr; }, "B", ".txt");
  EXPECT_EQ(made, 0);
  const std::unique_ptr<EncodedText> text = book.TakeChapter(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->View(), "a\0"s) << "its header removed as a stored one's";
  EXPECT_EQ(book.TakeChapter(0), nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(book.TakeChapter(1), nullptr) << "content that cannot be made";
}

TEST(BookTest, TheFailureIsWhatItsCheckSays) {
  Book book;
  EXPECT_FALSE(book.Failure());
  bool failed = false;
  // The flag is captured by reference, so flipping it later shows that the check is asked anew,
  // not remembered from the first call.
  book.SetFailureCheck([&failed]() -> std::optional<BookFailure> {
    if (!failed) return std::nullopt;
    return InputFailure("too large");
  });
  EXPECT_FALSE(book.Failure());
  failed = true;
  ASSERT_TRUE(book.Failure());
  EXPECT_EQ(book.Failure()->Reason, "too large");
}

// The table keeps to ASCII and NUL, which every code page a held text may be
// in spells alike.
TEST(BookTest, TitlesAreKeptAsTheWritersHaveAlwaysHadThem) {
  // Both kinds of title end at the first NUL, but only chapter titles are limited to 127 bytes.
  const struct {
    const char* name;
    std::string title, kept, chapterKept;
  } cases[] = {
      {"short", "A b", "A b", "A b"},
      {"empty", "", "", ""},
      {"ends at a 0 unit", "ab\0cd"s, "ab", "ab"},
      {"at the chapter limit", std::string(127, 'x'), std::string(127, 'x'), std::string(127, 'x')},
      {"past it", std::string(300, 'x'), std::string(300, 'x'), std::string(127, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Book book;
    book.SetTitle(c.title);
    book.AddChapter(*Stored("a"), c.title, ".txt");
    EXPECT_EQ(book.Title(), c.kept);
    EXPECT_EQ(book.ChapterAt(0)->Title, c.chapterKept);
  }
  EXPECT_FALSE(TitleMayHaveBeenCut(std::string(100, 'x')));
  // At exactly 127 a whole title and a cut one look alike, hence "may".
  EXPECT_TRUE(TitleMayHaveBeenCut(std::string(127, 'x')));
}

}  // namespace
}  // namespace velisto

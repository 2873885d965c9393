/*
 * Builds small UMD files in memory, byte by byte, and checks what UmdBook makes of them: which
 * kind it sees, what the walk collects, which bytes a chapter gets and what damage is noted.
 * UmdBuilder strings chunks and blocks together, Walked opens and parses the result, and the tests
 * then compare Info(), the inflated text and single chapters with literal values. Opening must
 * come before Parse, and Parse before the chapters are asked for, because GetChapterText cuts them
 * out of the stream that Parse filled. Damaged input still parses here: the loss shows as shorter
 * text, empty chapters or a damage note.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "book/Book.h"
#include "platform/CodePageNames.h"
#include "streams/MemoryByteStream.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"
#include "umd/UmdBook.h"

namespace velisto {
namespace {

using test::U16;
using test::U32;
using test::UmdBuilder;
using test::Utf16Le;
using test::Zlib;
using ::testing::Contains;
using ::testing::ElementsAre;

// Opens the bytes and walks them, collecting the text.
struct Walked {
  // The book is opened on the buffer of the member string, not of the argument, which has been
  // moved from. Since bytes is declared ahead of book, it is built first and destroyed last, so
  // the buffer is there for as long as the book is. A result of 0 from OpenMemory skips Parse and
  // leaves parsed false; 1 and 2 both go on to the walk.
  explicit Walked(std::string file) : bytes(std::move(file)) {
    text.Create();
    opened = book.OpenMemory(this->bytes.data(), static_cast<std::int32_t>(this->bytes.size()));
    if (opened) parsed = book.Parse(&text);
  }
  std::string Text() {
    return std::string(reinterpret_cast<const char*>(text.Data()), text.GetLength());
  }
  // Gives "<null>" for an index that has no chapter, so that a test can tell it from an empty
  // chapter, which gives "".
  std::string ChapterUtf8(int i) {
    std::unique_ptr<EncodedText> chapter = book.GetChapterText(i, &text);
    if (!chapter) return "<null>";
    // The first two bytes are the mark FF FE and no text. A chapter of 6 bytes thus has (6 - 2) /
    // 2 = 2 units, and an empty one, of 2 bytes, has none.
    return FromWide(reinterpret_cast<const char16_t*>(chapter->Data() + 2),
                    (chapter->Size() - 2) / 2, kCodePageUtf8);
  }
  std::string bytes;
  MemoryByteStream text;
  UmdBook book;
  int opened = 0;
  bool parsed = false;
};

// The smallest beginning that is identified as a text book: the magic and a kind chunk. Its first
// data byte, 1, is the kind; the next two, 34 12, are read low byte first and come back as
// HeaderNumber 0x1234.
UmdBuilder TextBookStart() {
  UmdBuilder umd;
  umd.Magic().Chunk(1, std::string("\x01\x34\x12", 3));
  return umd;
}

// The answer is 1 for text, 2 for pictures and 0 for the rest. The cases part at successive
// points: the magic itself, the marker after it, the type of the first chunk, then its kind byte.
// The wrong magic differs in its third byte alone and is given with its length, 12, because the
// literal holds zeros that would otherwise end it.
TEST(UmdIdentifyTest, TellsTextBooksPictureBooksAndEverythingElseApart) {
  const struct {
    const char* name;
    std::string bytes;
    int expected;
  } cases[] = {
      {"text book", TextBookStart().Bytes(), 1},
      {"picture book", UmdBuilder().Magic().Chunk(1, "\x02\0\0").Bytes(), 2},
      {"kind 3", UmdBuilder().Magic().Chunk(1, "\x03\0\0").Bytes(), 0},
      {"no marker after magic", UmdBuilder().Magic().Raw("$abcdefgh").Bytes(), 0},
      {"first chunk is not the kind", UmdBuilder().Magic().Chunk(2, Utf16Le("书")).Bytes(), 0},
      {"wrong magic", std::string("\x89\x9B\x9A\xDF#\x01\0\0\x08\x01\0\0", 12), 0},
      {"magic only", UmdBuilder().Magic().Bytes(), 0},
      {"empty", "", 0},
      {"zip file", "PK\x03\x04 whatever", 0},
  };
  for (const auto& c : cases) {
    UmdBook book;
    EXPECT_EQ(book.OpenMemory(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())),
              c.expected)
        << c.name;
  }
}

// Identifying reads the head of the stream, so the position has to be put back: whoever uses the
// stream next expects the magic at 0.
TEST(UmdIdentifyTest, LeavesTheStreamAtTheStart) {
  std::string bytes = TextBookStart().Chunk(2, Utf16Le("书")).Bytes();
  MemoryByteStream stream(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  UmdBook book;
  ASSERT_EQ(book.OpenStream(&stream), 1);
  EXPECT_EQ(stream.Tell(), 0);
}

// One book with a chunk of nearly every sort. The text is 8 bytes, packed as two zlib streams of
// 4, and the offsets 0 and 4 count bytes of the inflated text, not characters. Each title record
// is a length byte, here 4, and that many bytes of UTF-16. The second type 2 chunk would replace
// the title if the walk went on after the cover.
TEST(UmdWalkTest, WholeBookEndsAtTheCoverAndSkipsWhatFollows) {
  const std::string text = Utf16Le("一二三四");
  UmdBuilder umd = TextBookStart();
  umd.Chunk(2, Utf16Le("诗经"))
      .Chunk(3, Utf16Le("佚名"))
      .Chunk(11, U32(8))
      .Chunk(0x83, U32(1))
      .Block(U32(0) + U32(4))
      .Chunk(0x84, U32(2))
      .Block("\x04" + Utf16Le("关雎") + "\x04" + Utf16Le("葛覃"))
      .Block(Zlib(text.substr(0, 4)))
      .Chunk(10, U32(5))
      .Block(Zlib(text.substr(4)))
      .Chunk(0x81, U32(3))
      .Block(U32(11) + U32(12))
      .Chunk(0x82, "\x01")
      .Block("JPEGDATA")
      .Chunk(2, Utf16Le("不该读到"))
      .Chunk(0x0C, U32(0));
  Walked w(umd.Bytes());
  ASSERT_EQ(w.opened, 1);
  ASSERT_TRUE(w.parsed);
  const UmdBookInfo& info = w.book.Info();
  EXPECT_EQ(info.Title, "诗经");
  EXPECT_EQ(info.Descriptions[0], "佚名");
  EXPECT_EQ(info.HeaderNumber, 0x1234);
  EXPECT_EQ(info.Number10, 5u);
  EXPECT_THAT(info.ChapterOffsets, ElementsAre(0u, 4u));
  EXPECT_THAT(info.ChapterTitles, ElementsAre("关雎", "葛覃"));
  EXPECT_EQ(info.Cover, std::vector<std::uint8_t>({'J', 'P', 'E', 'G', 'D', 'A', 'T', 'A'}));
  EXPECT_EQ(info.CoverKind, 3);
  EXPECT_EQ(w.Text(), text) << "a type 10 chunk between blocks does not end the content";
  EXPECT_EQ(w.ChapterUtf8(0), "一二");
  EXPECT_EQ(w.ChapterUtf8(1), "三四");
}

TEST(UmdWalkTest, BookWithoutCoverEndsAtTheEndChunk) {
  UmdBuilder umd = TextBookStart();
  umd.Chunk(2, Utf16Le("甲")).Chunk(0x0C, "").Chunk(2, Utf16Le("乙"));
  Walked w(umd.Bytes());
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.book.Info().Title, "甲");
}

// A chunk's length byte counts its own 5 bytes of head too. With 255 bytes of data the sum is 260,
// which leaves 4 in eight bits; the reader must take 4 - 5 in eight bits as well to get back to
// 255. Any other reading would lose its place, which the type 4 chunk behind the title would show.
TEST(UmdWalkTest, ChunkLengthIsCountedInEightBits) {
  // Length byte 5: no data. Length byte 4: 255 data bytes.
  std::string longTitle = Utf16Le(std::string(127 * 3 / 3, 'x')) + "y";
  ASSERT_EQ(longTitle.size(), 255u);
  UmdBuilder umd = TextBookStart();
  umd.Chunk(3, "", 5).Chunk(2, longTitle, 4).Chunk(4, Utf16Le("年"));
  Walked w(umd.Bytes());
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.book.Info().Descriptions[0], "");
  EXPECT_EQ(w.book.Info().Title, std::string(127, 'x') + "y") << "odd last byte pairs with 0";
  EXPECT_EQ(w.book.Info().Descriptions[1], "年") << "the next chunk is found";
}

// The number of titles comes from the number of offsets. A record of length 0 still uses up a
// place, so the second title stays with the second chapter.
TEST(UmdWalkTest, OffsetsBlockKeepsWholeEntriesAndTitlesFollowTheOffsets) {
  // 9 + 10 bytes: two offsets; the two bytes left over are scanned as strays.
  UmdBuilder umd = TextBookStart();
  umd.Chunk(0x83, U32(1))
      .Block(U32(0) + U32(2) + "zz")
      .Chunk(0x84, U32(2))
      .Block(std::string("\x00", 1) + "\x02" + Utf16Le("乙"))
      .Chunk(0x0C, "");
  Walked w(umd.Bytes());
  ASSERT_TRUE(w.parsed);
  EXPECT_THAT(w.book.Info().ChapterOffsets, ElementsAre(0u, 2u));
  EXPECT_THAT(w.book.Info().ChapterTitles, ElementsAre("", "乙"));
}

// With no offsets read yet there are no places for titles, so the record is passed over.
TEST(UmdWalkTest, TitlesBeforeAnyOffsetsGiveNoTitles) {
  UmdBuilder umd = TextBookStart();
  umd.Chunk(0x84, U32(2)).Block("\x02" + Utf16Le("甲")).Chunk(0x83, U32(1)).Block(U32(0));
  Walked w(umd.Bytes());
  ASSERT_TRUE(w.parsed);
  EXPECT_TRUE(w.book.Info().ChapterTitles.empty());
  // The titles start the content: the offsets chunk after them is no longer a table.
  EXPECT_TRUE(w.book.Info().ChapterOffsets.empty());
}

// Three offsets make three places, and the block claims 100 bytes where the file has a single
// record of 3. The places that cannot be filled stay as empty strings, which keeps titles and
// chapters the same in number.
TEST(UmdWalkTest, TitleRecordsPastTheEndOfTheFileAreEmpty) {
  UmdBuilder umd = TextBookStart();
  umd.Chunk(0x83, U32(1)).Block(U32(0) + U32(2) + U32(4)).Chunk(0x84, U32(2)).BlockHead(100);
  umd.Raw("\x02" + Utf16Le("甲"));
  Walked w(umd.Bytes());
  ASSERT_TRUE(w.parsed);
  EXPECT_THAT(w.book.Info().ChapterTitles, ElementsAre("甲", "", ""));
}

// Builds a text book around content blocks.
std::string BookWithContent(const std::vector<std::string>& blocks, const std::string& lengthChunk,
                            const std::vector<std::uint32_t>& offsets) {
  // An empty lengthChunk leaves chunk 11 out altogether, which is not the same as a length of 0.
  // The order matters: offsets before titles, because they decide how many titles are read, and
  // titles before the content blocks, because the content starts after them.
  UmdBuilder umd = TextBookStart();
  if (!lengthChunk.empty()) umd.Chunk(11, lengthChunk);
  std::string offsetBytes, titles;
  for (std::uint32_t o : offsets) {
    offsetBytes += U32(o);
    titles += "\x02" + Utf16Le("章");
  }
  umd.Chunk(0x83, U32(1)).Block(offsetBytes).Chunk(0x84, U32(2)).Block(titles);
  for (const std::string& block : blocks) umd.Block(block);
  umd.Chunk(0x81, U32(3)).Block(U32(0)).Chunk(0x0C, "");
  return umd.Bytes();
}

// The inflated text is 10 bytes and the length says 8. The first block gives 6, so just 2 of the
// second block's 4 bytes are kept. The last chapter has no next offset to end it and runs from 4
// to the content length, 8.
TEST(UmdContentTest, ContentLengthCutsTheTextAndEndsTheLastChapter) {
  const std::string text = Utf16Le("甲乙丙丁戊");
  Walked w(BookWithContent({Zlib(text.substr(0, 6)), Zlib(text.substr(6))}, U32(8), {0, 4}));
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.Text(), text.substr(0, 8));
  EXPECT_EQ(w.ChapterUtf8(0), "甲乙");
  EXPECT_EQ(w.ChapterUtf8(1), "丙丁");
}

// Here the last chapter ends where the text does: from 4 to 10, three characters.
TEST(UmdContentTest, WithoutContentLengthNothingIsCut) {
  const std::string text = Utf16Le("甲乙丙丁戊");
  Walked w(BookWithContent({Zlib(text)}, "", {0, 4}));
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.Text(), text);
  EXPECT_EQ(w.ChapterUtf8(1), "丙丁戊");
}

// The output is 400000 bytes from a very small block, so a buffer sized by a fixed multiple of the
// packed size would not hold it. The ASSERT_GT checks that the input really passes that factor;
// otherwise the test would show nothing.
TEST(UmdContentTest, BlockThatExpandsFarMoreThanSixTimesIsInflatedWhole) {
  const std::string text = Utf16Le(std::string(200000, 'a'));
  const std::string packed = Zlib(text);
  ASSERT_GT(text.size(), packed.size() * 6);
  Walked w(BookWithContent({packed}, U32(static_cast<std::uint32_t>(text.size())), {0}));
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.Text(), text);
}

// A block that does not inflate ends the book's text: what later blocks
// hold would lie at the wrong places of the chapters.
TEST(UmdContentTest, DamagedBlocksEndTheTextWithWhatWasReallyInflated) {
  // Three blocks, the middle one no zlib stream: the text stays at the 4 bytes of the first,
  // although the third is sound.
  const std::string first = Utf16Le("甲乙");
  const std::string second = Utf16Le("丙丁");
  // Half a zlib stream inflates to a beginning of the text at best. The whole would be 5000 units
  // or 10000 bytes, so the result must be shorter and made up of the bytes b and 0.
  std::string truncated = Zlib(Utf16Le(std::string(5000, 'b')));
  truncated.resize(truncated.size() / 2);
  Walked w(BookWithContent({Zlib(first), "not zlib at all", Zlib(second)}, U32(1000), {0}));
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.Text(), first);
  BookDamage damage;
  // The damage is gathered during Parse and handed over here, so this has to follow the walk.
  w.book.NoteDamage(damage);
  EXPECT_THAT(damage.Take().Notes, Contains("a content block does not inflate"));

  Walked cut(BookWithContent({truncated}, U32(100000), {0}));
  ASSERT_TRUE(cut.parsed);
  EXPECT_LT(cut.Text().size(), 10000u);
  EXPECT_EQ(cut.Text().find_first_not_of(std::string("b\0", 2)), std::string::npos)
      << "only real text, no uninitialised bytes";
}

// Each chapter runs from its offset to the next one, both held to the 8 bytes of text: 4 to 2 is
// empty, 2 to 6 gives two characters, 6 to 100 is cut at 8 and gives one, 100 to 50 is empty, and
// the last, from 50 to 8, is empty too. Chapters outside the text are still chapters; only an
// index outside the list gives null.
TEST(UmdContentTest, OffsetsThatFallBackOrPassTheTextGiveEmptyOrCutChapters) {
  const std::string text = Utf16Le("甲乙丙丁");
  Walked w(BookWithContent({Zlib(text)}, U32(8), {4, 2, 6, 100, 50}));
  ASSERT_TRUE(w.parsed);
  EXPECT_EQ(w.ChapterUtf8(0), "") << "end before start";
  EXPECT_EQ(w.ChapterUtf8(1), "乙丙");
  EXPECT_EQ(w.ChapterUtf8(2), "丁") << "cut at the end of the text";
  EXPECT_EQ(w.ChapterUtf8(3), "");
  EXPECT_EQ(w.ChapterUtf8(4), "");
  EXPECT_EQ(w.ChapterUtf8(5), "<null>");
  EXPECT_EQ(w.ChapterUtf8(-1), "<null>");
}

// The unit 0x2029, stored as 29 20, turns into CR LF, so one unit becomes two. The unit 0 ends the
// chapter even though the text goes on, and the character after it is dropped.
TEST(UmdContentTest, ParagraphSeparatorsBecomeLineBreaksAndZeroEndsTheChapter) {
  const std::string text = Utf16Le("甲") + std::string("\x29\x20", 2) + Utf16Le("乙") +
                           std::string("\0\0", 2) + Utf16Le("丙");
  Walked w(BookWithContent({Zlib(text)}, "", {0}));
  ASSERT_TRUE(w.parsed);
  std::unique_ptr<EncodedText> chapter = w.book.GetChapterText(0, &w.text);
  ASSERT_TRUE(chapter);
  EXPECT_EQ(std::string(chapter->View()), std::string("\xFF\xFE", 2) + Utf16Le("甲") +
                                              std::string("\r\0\n\0", 4) + Utf16Le("乙"));
}

TEST(UmdContentTest, ExtractionStoresEachChapterAsGetChapterTextGivesIt) {
  // Odd offsets cut a unit: its first byte pairs with 0, unless it is 0.
  const std::string text = Utf16Le("甲") + std::string("\x29\x20", 2) + Utf16Le("乙") +
                           std::string("\x41\0\0\0", 4) + Utf16Le("丙") +
                           std::string("\x29\x20", 2);
  // The text is 14 bytes, with the separator at 2, the letter A at 6 and the zero unit at 8. A
  // chapter from 0 to 3 ends in the lone byte 29, stored as 29 00. One from 0 to 9 ends in a lone
  // 0, which adds nothing, and one from 0 to 11 has already stopped at 8. In the last case the
  // first chapter runs from 5 back to 1 and is empty, while the others start at odd bytes and so
  // see the units shifted by one.
  const struct {
    std::vector<std::uint32_t> offsets;
    std::string firstChapter;  // stored bytes after FF FE
  } cases[] = {
      {{0}, Utf16Le("甲") + std::string("\r\0\n\0", 4) + Utf16Le("乙") + std::string("A\0", 2)},
      {{0, 3}, Utf16Le("甲") + std::string("\x29\0", 2)},
      {{0, 9}, Utf16Le("甲") + std::string("\r\0\n\0", 4) + Utf16Le("乙") + std::string("A\0", 2)},
      {{0, 11}, Utf16Le("甲") + std::string("\r\0\n\0", 4) + Utf16Le("乙") + std::string("A\0", 2)},
      {{5, 1, 11, 13}, std::string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.offsets));
    const std::string bytes = BookWithContent({Zlib(text)}, "", c.offsets);
    Walked w(bytes);
    ASSERT_TRUE(w.parsed);
    std::unique_ptr<EncodedText> first = w.book.GetChapterText(0, &w.text);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->View()), std::string("\xFF\xFE", 2) + c.firstChapter);

    // One thread keeps the whole text; more hand it over through a pipe.
    test::TempDir dir;
    test::WriteFileBytes(dir / "book.umd", bytes);
    // Both ways of extracting must store the same bytes, so each is compared with GetChapterText,
    // chapter by chapter. A new reader is opened each time, so nothing carries over from the run
    // before.
    for (int threads : {1, 2}) {
      UmdBook reader;
      ASSERT_EQ(reader.OpenFile(dir / "book.umd"), 1);
      Book project;
      ASSERT_TRUE(reader.ExtractToBook(project, nullptr, threads));
      ASSERT_EQ(project.ChapterCount(), static_cast<int>(c.offsets.size()));
      for (int i = 0; i < project.ChapterCount(); ++i) {
        std::unique_ptr<EncodedText> expected = w.book.GetChapterText(i, &w.text);
        std::unique_ptr<EncodedText> stored = project.TakeChapter(i);
        ASSERT_TRUE(expected && stored) << i;
        // The text taken from the book comes without the mark FF FE, while GetChapterText includes
        // it, so the mark is put in front before comparing.
        EXPECT_EQ(std::string("\xFF\xFE", 2) + std::string(stored->View()),
                  std::string(expected->View()))
            << "chapter " << i << " with " << threads << " threads";
      }
    }
  }
}

// Lengths in these files are claims to be checked against what is there. A block head takes 9
// bytes and its length counts them, so a length below 9 would wrap round when the head is
// subtracted, or keep the walk from moving on. Parsing has to finish, return true and leave next
// to no text.
TEST(UmdContentTest, AbsurdLengthsNeitherAllocateNorLoop) {
  const std::string cases[] = {
      // A content block claiming 4 GiB, then nothing.
      TextBookStart()
          .Chunk(11, U32(0xFFFFFFFF))
          .Chunk(0x83, "")
          .Block(U32(0))
          .Chunk(0x84, "")
          .Block("\x02" + Utf16Le("章"))
          .BlockHead(0xFFFFFFFF)
          .Raw("xx")
          .Bytes(),
      // Blocks shorter than their own head.
      TextBookStart().Chunk(0x83, "").BlockHead(0).Chunk(0x84, "").BlockHead(3).Bytes() + "$" +
          U32(0) + U32(2) + "$" + U32(0) + U32(0),
      // Offsets and cover claiming far more than the file holds.
      TextBookStart().Chunk(0x83, "").BlockHead(0xFFFFFFF0).Raw(U32(0)).Bytes(),
      TextBookStart().Chunk(0x82, "").BlockHead(0x7FFFFFFF).Raw("abc").Bytes(),
      // A picture section whose blocks claim huge sizes.
      TextBookStart().Chunk(0x0E, "").BlockHead(0xFFFFFFFF).Raw("$" + U32(0) + U32(5)).Bytes(),
  };
  for (const std::string& bytes : cases) {
    Walked w(bytes);
    EXPECT_TRUE(w.parsed);
    EXPECT_LE(w.text.GetLength(), 16);
  }
}

// For pictures the walk keeps places, not contents: each pair is the position of the data in the
// file, past the block's head, and its size without the head. Cutting the second pair out of the
// file's bytes shows that both are right.
TEST(UmdContentTest, PictureSectionRecordsItsBlocks) {
  UmdBuilder umd;
  umd.Magic().Chunk(1, "\x02\0\0").Chunk(0x0E, "").Block("pic1").Block("picture2");
  umd.Chunk(0x81, U32(0)).Block(U32(1)).Chunk(0x0C, "");
  Walked w(umd.Bytes());
  ASSERT_EQ(w.opened, 2);
  ASSERT_TRUE(w.parsed);
  const auto& blocks = w.book.Info().PictureBlocks;
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].second, 4u);
  EXPECT_EQ(blocks[1].second, 8u);
  EXPECT_EQ(w.bytes.substr(static_cast<size_t>(blocks[1].first), 8), "picture2");
}

}  // namespace
}  // namespace velisto

namespace velisto {
namespace {

// What the walk notes about a file that lacks something, whatever it is.
TEST(UmdDamageTest, TheWalkNotesAFileThatEndsEarlyOrNamesTwoKinds) {
  test::UmdSource source;
  source.Chapters = {{"一", "甲乙"}, {"二", "丙丁"}};
  const std::string whole = test::WriteUmd(source);
  // Set after the book without a cover has been written, so the two files differ in the cover
  // alone. The space also ends the hex escape, which would otherwise take in the c.
  source.Cover = "\xFF\xD8\xFF cover";
  const std::string withCover = test::WriteUmd(source);
  const std::string end = "the file ends before its end chunk";
  std::string secondKind = whole;
  secondKind.insert(secondKind.size() - 9,
                    UmdBuilder().Chunk(1, std::string("\x02\x00\x00", 3)).Bytes());
  // The end chunk is the last 9 bytes: 5 of head and 4 of data. Taking 9 off removes it, 4 leaves
  // its head alone, and 12 also takes 3 bytes of the cover. The walk may stop at the cover, yet a
  // missing end chunk behind it is still noted. The comparison is exact, so a file cut in the
  // middle of its text must give this one note and no second.
  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Notes;
  } cases[] = {
      {"whole", whole, {}},
      {"whole with a cover", withCover, {}},
      {"an end byte for the end chunk", whole.substr(0, whole.size() - 9) + "\xFF", {}},
      {"no end chunk", whole.substr(0, whole.size() - 9), {end}},
      {"half an end chunk", whole.substr(0, whole.size() - 4), {end}},
      {"cover without end chunk", withCover.substr(0, withCover.size() - 9), {end}},
      {"cut in the cover", withCover.substr(0, withCover.size() - 12), {end}},
      {"cut in the text", whole.substr(0, whole.size() / 2), {end}},
      {"a later kind chunk", secondKind, {"its kind chunks disagree"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Walked w(c.Bytes);
    ASSERT_EQ(w.opened, 1);
    ASSERT_TRUE(w.parsed);
    EXPECT_EQ(w.book.Info().Kind, 1) << "the first kind chunk decides";
    BookDamage damage;
    w.book.NoteDamage(damage);
    EXPECT_EQ(damage.Take().Notes, c.Notes);
  }
}

}  // namespace
}  // namespace velisto

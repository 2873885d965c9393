/*
 * Tests the lower level of JAR reading: parsing a manifest into a MidletInfo, deciding the layout,
 * turning an index into a chapter list, and finding and decoding entries. The larger tests are
 * tables: a loop runs each case, mostly by writing it to book.jar in a temporary folder and
 * opening it with a new JarBook, and gives the case's name on a mismatch. Small helpers build the
 * archives, and two plain structs gather the fields to compare.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "jar/JarBook.h"
#include "jar/MidletInfo.h"
#include "support/CodePageText.h"
#include "support/JarWriter.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::JarEntries;
using test::JarSource;
using test::JavaString;
using test::Manifest;
using test::TempDir;
using test::Utf16Le;
using test::WriteZip;
using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Gbk(const char* utf8) { return test::Gbk(utf8); }

// A manifest naming readerClass, then one small entry per name.
Entries Jar(const std::string& readerClass, const std::vector<std::string>& names) {
  // The manifest goes first, so that a test can reach it as entries[0] and rename it.
  Entries entries = {{"META-INF/MANIFEST.MF", Manifest(readerClass)}};
  for (const std::string& name : names) entries.emplace_back(name, "x");
  return entries;
}

// A book of the given layout with one chapter; its chapter entry comes last.
Entries OneChapterBook(int model) {
  JarSource source;
  source.Model = model;
  source.Chapters = {{"T", "x"}};
  return JarEntries(source);
}

// String records one after another.
std::string Records(std::initializer_list<std::string> texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += JavaString(text);
  return bytes;
}

// ---------------------------------------------------------------------------

struct ManifestFields {
  // The {} defaults let a case name just the fields it expects. The others are compared as empty
  // or zero, so a value that strays into a wrong field fails the case too.
  std::string DisplayName{}, Icon{}, ReaderClass{};
  std::int32_t JarSize = 0;
  std::string JarUrl{}, Name{};
  bool operator==(const ManifestFields&) const = default;
};

// GoogleTest finds this operator through the argument's type and prints the fields by name order
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ManifestFields& f) {
  return out << "{'" << f.DisplayName << "', '" << f.Icon << "', '" << f.ReaderClass << "', "
             << f.JarSize << ", '" << f.JarUrl << "', '" << f.Name << "'}";
}

TEST(ManifestTest, TakesEachAttributeFromTheFirstKeywordOnItsLine) {
  // MIDlet-1 is split at its commas into display name, icon and reader class. Whichever line sets
  // the icon first keeps it, while a later MIDlet-1 replaces the other two: "A, I, C" followed by
  // "D, J, E" ends as D, I, E. The jar size is also kept once set, but 0 counts as not set, so 0
  // and then 200 gives 200.
  const struct {
    const char* name;
    // A keyword may stand anywhere in its line, in its exact case, and one line serves one
    // keyword: "MIDlet-Name: MIDlet-1: A, B, C" fills the three parts of MIDlet-1 and leaves Name
    // empty.
    std::string text;
    ManifestFields expected;
  } cases[] = {
      {"parts with spaces",
       "MIDlet-1: My Book, /icon.png, javabook.JavaBook",
       {.DisplayName = "My Book", .Icon = "/icon.png", .ReaderClass = "javabook.JavaBook"}},
      {"parts without spaces",
       "MIDlet-1:A,B,C",
       {.DisplayName = "A", .Icon = "B", .ReaderClass = "C"}},
      {"keywords keep their case", "midlet-1: A, B, C\nmidlet-name: N", {}},
      {"CR LF line ends",
       "MIDlet-1: A, B, C\r\nMIDlet-Name: N\r\n",
       {.DisplayName = "A", .Icon = "B", .ReaderClass = "C", .Name = "N"}},
      {"one part only", "MIDlet-1: Book", {.DisplayName = "Book"}},
      {"keyword in the middle of a line",
       "x MIDlet-1: A, B, C",
       {.DisplayName = "A", .Icon = "B", .ReaderClass = "C"}},
      {"MIDlet-1 is tested before the other keywords",
       "MIDlet-Name: MIDlet-1: A, B, C",
       {.DisplayName = "A", .Icon = "B", .ReaderClass = "C"}},
      {"jar size from the first line",
       "MIDlet-Jar-Size: 100\nMIDlet-Jar-Size: 200",
       {.JarSize = 100}},
      {"jar size while still zero", "MIDlet-Jar-Size: 0\nMIDlet-Jar-Size: 200", {.JarSize = 200}},
      {"icon from MIDlet-1",
       "MIDlet-1: A, /b.png, C\nMIDlet-Icon: /a.png",
       {.DisplayName = "A", .Icon = "/b.png", .ReaderClass = "C"}},
      {"icon from MIDlet-Icon first",
       "MIDlet-Icon: /a.png\nMIDlet-1: A, /b.png, C",
       {.DisplayName = "A", .Icon = "/a.png", .ReaderClass = "C"}},
      {"later MIDlet-1 replaces name and class",
       "MIDlet-1: A, I, C\nMIDlet-1: D, J, E",
       {.DisplayName = "D", .Icon = "I", .ReaderClass = "E"}},
      {"later line replaces the name", "MIDlet-Name: N\nMIDlet-Name: M", {.Name = "M"}},
      {"jar URL keyword has no colon", "MIDlet-Jar-URL b.jar", {.JarUrl = "b.jar"}},
      {"jar URL keeps the colon", "MIDlet-Jar-URL: b.jar", {.JarUrl = ": b.jar"}},
  };
  for (const auto& c : cases) {
    // A new object for each case, because values that are kept once set, such as the icon, would
    // otherwise carry over into the next parse.
    MidletInfo info;
    ParseManifest(c.text, info);
    const ManifestFields got{info.DisplayName, info.Icon,   info.ReaderClass,
                             info.JarSize,     info.JarUrl, info.Name};
    EXPECT_EQ(got, c.expected) << c.name;
    // The manifest's text is kept unchanged, line ends included.
    EXPECT_EQ(info.Text, c.text) << c.name;
  }
}

// ---------------------------------------------------------------------------

TEST(JarIdentifyTest, DecidesTheLayoutFromReaderClassAndIndexEntry) {
  // Both names are stored in the opposite case to the usual one, the index in capitals and the
  // manifest in small letters; the layout must still be found.
  Entries lowerCase = Jar("TolvexBook", {"INDEX"});
  lowerCase[0].first = "meta-inf/manifest.mf";
  const struct {
    const char* name;
    // The reader class alone decides nothing: TolvexBook with "index" is layout 0, but with just
    // "0" it is none. For javabook.JavaBook the entry "0" is preferred, giving 7 even when "index"
    // is there too, and "index" alone gives 2. Form also needs the word Book in the manifest, so
    // the case titled Reader is refused.
    Entries entries;
    // The layout's number, or -1 where none fits.
    JarModel expected;
  } cases[] = {
      {"javabook with 0", Jar("javabook.JavaBook", {"0"}), 7},
      {"javabook with 0 and index", Jar("javabook.JavaBook", {"index", "0"}), 7},
      {"javabook with index", Jar("javabook.JavaBook", {"index"}), 2},
      {"javabook with neither", Jar("javabook.JavaBook", {"1"}), -1},
      {"class compared in any case", Jar("JAVABOOK", {"0"}), 6},
      {"TolvexBook", Jar("TolvexBook", {"index"}), 0},
      {"MEMIDlet", Jar("Mobilet.MEMIDlet", {"index.txt"}), 1},
      {"MEMIDlet without index.txt", Jar("Mobilet.MEMIDlet", {"index"}), -1},
      {"PhoneBook", Jar("PhoneBook", {"index"}), 4},
      {"FormBook", Jar("FormBook", {"index"}), 5},
      {"Form with the word Book", Jar("Form", {"index"}), 5},
      {"Form without the word Book",
       {{"META-INF/MANIFEST.MF", "MIDlet-1: Reader, /i.png, Form\r\n"}, {"index", "x"}},
       -1},
      {"EBook", Jar("ebook.EBook", {"ebook/txt/index.txt"}), 8},
      {"FBook", Jar("cbook.FBook", {"0"}), 3},
      {"MBook", Jar("MBook", {"0"}), 3},
      {"known class without its entry", Jar("TolvexBook", {"0"}), -1},
      {"unknown class", Jar("other.Reader", {"index", "0"}), -1},
      {"no manifest", {{"index", "x"}, {"0", "x"}}, -1},
      {"manifest with a byte order mark",
       {{"META-INF/MANIFEST.MF",
         "\xEF\xBB\xBF"
         "MIDlet-1: A, B, TolvexBook\r\n"},
        {"index", "x"}},
       0},
      {"names stored in lower and upper case", lowerCase, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // Each case overwrites the same path, so an answer carried over from the case before would
    // show as a failure.
    const std::string path = dir / "book.jar";
    WriteZip(path, c.entries);
    EXPECT_EQ(JarBook::Identify(path), c.expected) << c.name;
  }
}

TEST(JarIdentifyTest, FilesThatAreNoArchiveAreNoBooks) {
  TempDir dir;
  // A line that would do as a manifest, but in a bare text file instead of an archive.
  test::WriteFileBytes(dir / "text.jar", "MIDlet-1: A, B, TolvexBook\r\n");
  test::WriteFileBytes(dir / "empty.jar", "");
  for (const std::string name : {"text.jar", "empty.jar", "missing.jar"}) {
    EXPECT_EQ(JarBook::Identify(dir / name), kNoJarModel) << name;
    JarBook book;
    // With kNoJarModel, Open has to find the layout itself; the next check names layout 0
    // outright, which must not get past an unreadable file either.
    EXPECT_FALSE(book.Open(dir / name, kNoJarModel)) << name;
    EXPECT_FALSE(book.Open(dir / name, 0)) << name;
  }
}

// ---------------------------------------------------------------------------

struct Chapter {
  // The fields of a JarChapterEntry that the index tests compare, in a form with == and printing.
  std::string EntryName, Title;
  std::int32_t Number = 0, Number2 = 0;
  bool operator==(const Chapter&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Chapter& c) {
  return out << "{'" << c.EntryName << "', '" << c.Title << "', " << c.Number << ", " << c.Number2
             << "}";
}

TEST(JarIndexTest, ReadsTheChapterListOfEachIndexForm) {
  // Filler for the 16 bytes skipped before the UTF-16 text of a model 1 index. An index of 10
  // bytes, shorter than that, yields no chapters.
  const std::string utf16Index = std::string(16, '\x01');
  // In the record forms the title comes before the chapter count, then one record per chapter,
  // split at commas: "c1.txt,120,First chapter" gives the entry c1.txt, 120 in both numbers and
  // the title First chapter. With two parts, as in "0001,5", the title stays empty.
  const struct {
    const char* name;
    // Together with indexEntry this selects the layout, and so the form in which the index is
    // read.
    std::string readerClass;
    // A model 1 index pairs a title line with an entry line whose leading slash is dropped; half a
    // pair or a zero unit ends the list. Model 8 has titles alone and makes the entry names by
    // counting lines from 1, while Number2 counts from 0: the second line, B, gives
    // ebook\txt\2.txt and 1.
    std::string indexEntry;
    // The count is a limit, not a promise: 1000000 with a single record gives one chapter, and
    // zero, a negative count or "x" gives none. An empty record still uses up a place, so with a
    // count of 2 the blank second chapter is listed and c3.txt is never reached.
    std::string index;
    // Stays empty for the forms that hold no book title. The noise around a title is cut off:
    // ")i(Story)i(" becomes "Story".
    std::string title;
    std::vector<Chapter> expected;  // empty: Open fails
  } cases[] = {
      // Records with a version first.
      {"record line",
       "TolvexBook",
       "index",
       Records({"1", "书名", "1", "c1.txt,120,First chapter"}),
       "书名",
       {{"c1.txt", "First chapter", 120, 120}}},
      {"Chinese chapter title",
       "TolvexBook",
       "index",
       Records({"1", "T", "1", "c1.txt,1,第一章"}),
       "T",
       {{"c1.txt", "第一章", 1, 1}}},
      {"two parts",
       "TolvexBook",
       "index",
       Records({"1", "T", "1", "0001,5"}),
       "T",
       {{"0001", "", 5, 5}}},
      {"four parts",
       "TolvexBook",
       "index",
       Records({"1", "T", "1", "a,b,c,d"}),
       "T",
       {{"a", "c", 0, 0}}},
      {"title noise removed",
       "TolvexBook",
       "index",
       Records({"1", ")i(Story)i(", "1", "c,1,A"}),
       "Story",
       {{"c", "A", 1, 1}}},
      {"empty string record",
       "TolvexBook",
       "index",
       Records({"1", "T", "2", "c1.txt,1,A"}) + std::string(2, '\0') + JavaString("c3.txt,3,C"),
       "T",
       {{"c1.txt", "A", 1, 1}, {"", "", 0, 0}}},
      {"count beyond the records",
       "TolvexBook",
       "index",
       Records({"1", "T", "1000000", "c1.txt,1,A"}),
       "T",
       {{"c1.txt", "A", 1, 1}}},
      {"count zero", "TolvexBook", "index", Records({"1", "T", "0", "c1.txt,1,A"}), "T", {}},
      {"count negative", "TolvexBook", "index", Records({"1", "T", "-2", "c1.txt,1,A"}), "T", {}},
      {"count not a number",
       "TolvexBook",
       "index",
       Records({"1", "T", "x", "c1.txt,1,A"}),
       "T",
       {}},
      {"record index of model 3",
       "cbook.FBook",
       "0",
       Records({"1", "T", "1", "1,7,A"}),
       "T",
       {{"1", "A", 7, 7}}},
      // Model 2 has no version record.
      {"records without version",
       "javabook.JavaBook",
       "index",
       Records({"Title", "1", "c1.txt,7,One"}),
       "Title",
       {{"c1.txt", "One", 7, 7}}},
      // Model 1: count, then title and "/entry" lines.
      {"text index",
       "Mobilet.MEMIDlet",
       "index.txt",
       utf16Index + Utf16Le("2\r\nOne\r\n/a.txt\r\nTwo\r\n/b.txt\r\n"),
       "",
       {{"a.txt", "One", 0, 0}, {"b.txt", "Two", 0, 0}}},
      {"text index stops at the last whole pair",
       "Mobilet.MEMIDlet",
       "index.txt",
       utf16Index + Utf16Le("5\r\nOne\r\n/a.txt\r\nTwo"),
       "",
       {{"a.txt", "One", 0, 0}}},
      {"text index stops at a zero unit",
       "Mobilet.MEMIDlet",
       "index.txt",
       utf16Index + Utf16Le("1\r\nOne\r\n/a.txt") + std::string(2, '\0') + Utf16Le("\r\nX\r\n/x"),
       "",
       {{"a.txt", "One", 0, 0}}},
      {"text index counting zero",
       "Mobilet.MEMIDlet",
       "index.txt",
       utf16Index + Utf16Le("0\r\nOne\r\n/a.txt\r\n"),
       "",
       {}},
      {"text index shorter than its header",
       "Mobilet.MEMIDlet",
       "index.txt",
       std::string(10, '\x01'),
       "",
       {}},
      // Model 8: one title per line.
      {"title lines",
       "ebook.EBook",
       "ebook/txt/index.txt",
       "\x01\x02" + Utf16Le("A\r\nB"),
       "",
       {{"ebook\\txt\\1.txt", "A", 0, 0}, {"ebook\\txt\\2.txt", "B", 0, 1}}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "book.jar";
    WriteZip(path, {{"META-INF/MANIFEST.MF", Manifest(c.readerClass)}, {c.indexEntry, c.index}});
    JarBook book;
    // Success and a chapter list go together: an index that yields no chapter makes Open fail.
    EXPECT_EQ(book.Open(path, kNoJarModel), !c.expected.empty()) << c.name;
    // Chapters() is read after a failed Open as well, and must then be empty.
    const std::vector<Chapter> got = [&] {
      std::vector<Chapter> chapters;
      for (const JarChapterEntry& e : book.Chapters())
        chapters.push_back({e.EntryName, e.Title, e.Number, e.Number2});
      return chapters;
    }();
    EXPECT_EQ(got, c.expected) << c.name;
    // A title is promised just for a book that opened, so it is left unchecked otherwise.
    if (!c.expected.empty()) {
      EXPECT_EQ(book.Title(), c.title) << c.name;
    }
  }
}

TEST(JarIndexTest, AGivenModelWithoutItsIndexDoesNotOpen) {
  TempDir dir;
  const std::string path = dir / "book.jar";
  // Layout 0 keeps its list in "index", and this archive has "0" instead. Naming the layout spares
  // Open the search for it, not the need for the entry.
  WriteZip(path, Jar("TolvexBook", {"0"}));
  JarBook book;
  EXPECT_FALSE(book.Open(path, 0));
  EXPECT_TRUE(book.Chapters().empty());
}

// ---------------------------------------------------------------------------

TEST(JarEntryTest, FindsEntriesWhateverTheCaseAndSeparator) {
  TempDir dir;
  for (const std::string manifest : {"META-INF/MANIFEST.MF", "meta-inf/manifest.mf"}) {
    Entries entries = OneChapterBook(0);
    // Relies on the manifest being the first entry of the generated book.
    entries[0].first = manifest;
    const std::string path = dir / "book.jar";
    WriteZip(path, entries);
    JarBook book;
    ASSERT_TRUE(book.Open(path, kNoJarModel)) << manifest;
    // The lookup uses capitals and a backslash, while the entry is stored with a slash and, in the
    // second round, in small letters.
    EXPECT_TRUE(book.EntryExists("META-INF\\MANIFEST.MF")) << manifest;
    // The beginning of an entry's name is not a match.
    EXPECT_FALSE(book.EntryExists("META-INF\\MANIFEST")) << manifest;
  }
}

// Names an old maker stored in GBK are read in the book's code page.
TEST(JarEntryTest, FindsChineseNamesWhateverTheirStoredForm) {
  const struct {
    const char* name;
    // The bytes of the name as they go into the archive, in GBK or UTF-8; lookedUp is UTF-8 in
    // each case, with a backslash between folders.
    std::string stored;
    std::string lookedUp;
  } cases[] = {
      {"GBK stored raw", Gbk("章节.txt"), "章节.txt"},
      {"GBK in a folder", Gbk("卷一/章节.txt"), "卷一\\章节.txt"},
      {"flagged UTF-8", "章节.txt", "章节.txt"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    Entries entries = OneChapterBook(0);
    // Appended to a complete book, so that Open still finds its manifest and index and the test
    // turns on the extra name alone.
    entries.emplace_back(c.stored, "content");
    const std::string path = dir / "book.jar";
    WriteZip(path, entries);
    JarBook book;
    ASSERT_TRUE(book.Open(path, kNoJarModel)) << c.name;
    EXPECT_TRUE(book.EntryExists(c.lookedUp)) << c.name;
    // Finding and reading must agree on the name: an entry that exists under it can also be read
    // under it.
    const std::unique_ptr<EncodedText> bytes = book.ReadEntry(c.lookedUp);
    ASSERT_NE(bytes, nullptr) << c.name;
    EXPECT_EQ(bytes->View(), "content") << c.name;
  }
}

TEST(JarEntryTest, ReadsEntriesUnchanged) {
  TempDir dir;
  Entries entries = OneChapterBook(0);
  entries.emplace_back("empty", "");
  // The length is given because the bytes include a zero, at which a string made from the literal
  // alone would end. They are FF FE 00 41: they start like UTF-16 text, yet ReadEntry must hand
  // them back undecoded.
  entries.emplace_back("bytes", std::string("\xFF\xFE\0A", 4));
  const std::string path = dir / "book.jar";
  WriteZip(path, entries);
  JarBook book;
  ASSERT_TRUE(book.Open(path, kNoJarModel));

  const std::unique_ptr<EncodedText> empty = book.ReadEntry("empty");
  // An empty entry gives a buffer of size 0, whereas an absent one gives null; callers can tell
  // the two apart.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Size(), 0);
  const std::unique_ptr<EncodedText> bytes = book.ReadEntry("bytes");
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->View(), std::string("\xFF\xFE\0A", 4));
  EXPECT_EQ(book.ReadEntry("absent"), nullptr);
}

TEST(JarEntryTest, DecodesChaptersAfterTheHeaderOfTheirKind) {
  const struct {
    const char* name;
    // The layout decides the kind of chapter text: model 1 skips 16 bytes, models 0 and 7 skip 2,
    // and the rest is UTF-16 with the low byte first. Under model 0 even a letter in the first two
    // bytes is dropped, so "A" and a zero byte before "B" leave just "B".
    int model;
    std::optional<std::string> entry;     // nullopt: the chapter entry is absent
    // An entry no longer than its header gives an empty text, not null; null is kept for the
    // absent entry.
    std::optional<std::string> expected;  // nullopt: no text
  } cases[] = {
      {"kind 11 skips 16 bytes", 1, std::string(16, '\x01') + Utf16Le("A"), "A"},
      {"kind 10 skips 2 bytes whatever they are", 0, "A" + std::string(1, '\0') + Utf16Le("B"),
       "B"},
      {"kind 10 with a byte order mark", 0, "\xFF\xFE" + Utf16Le("书\r\n"), "书\r\n"},
      {"kind 20 skips HB", 7, "HB" + Utf16Le("C"), "C"},
      {"kind 11 shorter than its header", 1, std::string(10, '\x01'), ""},
      {"kind 10 header only", 0, "\xFF\xFE", ""},
      {"kind 10 shorter than its header", 0, "\xFF", ""},
      {"absent chapter entry", 0, std::nullopt, std::nullopt},
  };
  TempDir dir;
  for (const auto& c : cases) {
    Entries entries = OneChapterBook(c.model);
    // The chapter's entry is the last one, so back() replaces its content and pop_back() removes
    // it, while the index still lists the chapter.
    if (c.entry)
      entries.back().second = *c.entry;
    else
      entries.pop_back();
    const std::string path = dir / "book.jar";
    WriteZip(path, entries);
    JarBook book;
    // Must succeed even where the chapter's entry is gone: its absence shows when the text is
    // read, not when the book is opened.
    ASSERT_TRUE(book.Open(path, kNoJarModel)) << c.name;
    ASSERT_EQ(book.Chapters().size(), 1u) << c.name;
    const std::unique_ptr<TextBuffer> text = book.ReadChapterText(0);
    if (!c.expected) {
      EXPECT_EQ(text, nullptr) << c.name;
      // There is no text to look into, so the checks below, which use the pointer, are passed
      // over.
      continue;
    }
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_EQ(text->View(), *c.expected) << c.name;
    // The book has one chapter, so 1 lies just past the end and -1 before the start; both give
    // null.
    EXPECT_EQ(book.ReadChapterText(1), nullptr) << c.name;
    EXPECT_EQ(book.ReadChapterText(-1), nullptr) << c.name;
  }
}

TEST(JarEntryTest, AChapterInflatingBeyondTheLimitReadsAsAbsent) {
  TempDir dir;
  Entries entries = OneChapterBook(0);
  // One MiB (1u << 20 bytes) beyond the largest size an entry may have.
  entries.back().second = std::string(JarBook::kMaxEntrySize + (1u << 20), '\0');
  const std::string path = dir / "book.jar";
  WriteZip(path, entries);
  JarBook book;
  // The oversized chapter does not stop the book from opening; the limit applies when the entry is
  // read.
  ASSERT_TRUE(book.Open(path, kNoJarModel));
  // The raw read and the decoded read below must both refuse the entry, giving null and not a text
  // cut off at the limit.
  EXPECT_EQ(book.ReadEntry(entries.back().first), nullptr);
  EXPECT_EQ(book.ReadChapterText(0), nullptr);
}

}  // namespace
}  // namespace velisto

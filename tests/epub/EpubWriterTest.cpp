/*
 * Writes whole books with EpubWriter into temporary folders, reads them back and compares what
 * they hold with tables of expected values. A book goes through Begin, then AddChapter or
 * AddPicturePage for each page, then Finish; other tests break off, refuse or discard on the way
 * and check what is left on disk. Written books are read in two ways: LocalEntries walks the raw
 * ZIP headers for order, method and time, while test::ZipFiles gives the contents by name, from
 * which Matches picks values by regular expression. Many books are also handed to epubcheck at the
 * end.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "epub/BookIdentifier.h"
#include "epub/EpubWriter.h"
#include "support/Epubcheck.h"
#include "support/OutputFiles.h"
#include "support/Pictures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::Bmp;
using test::ExpectEpubcheckPasses;
using test::Gif;
using test::Jpeg;
using test::Png;

using std::string_literals::operator""s;

// The span points into s and copies nothing. With a temporary, as in AsBytes(Png()), it is valid
// until the end of the full expression, so the call that receives it has to take what it needs
// before it returns.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// --- Reading a written book back ---

// A ZIP entry as its local header gives it.
struct LocalEntry {
  std::string Name;
  // No two-byte field can give -1, so an entry whose method was not read cannot pass for a stored
  // one, which is method 0.
  int Method = -1;
  std::uint16_t Flags = 0, Time = 0, Date = 0, ExtraLength = 0;
  std::string Data;  // as stored
};

// Reads from the highest byte down, so the bytes 50 4B 03 04 give 0x04034B50. The cast to an
// unsigned byte keeps values from 0x80 up from being sign-extended into the higher bits. The
// caller makes sure that at + bytes lies within s, and bytes is at most 4.
std::uint32_t LittleEndianAt(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

// The entries in file order, walking local headers up to the central directory.
std::vector<LocalEntry> LocalEntries(const std::string& zip) {
  constexpr std::uint32_t kLocalSignature = 0x04034B50;
  constexpr std::size_t kHeaderSize = 30;
  std::vector<LocalEntry> entries;
  std::size_t at = 0;
  // The walk ends at the first signature that is not a local header's, normally the central
  // directory's 50 4B 01 02, or when fewer than 30 bytes remain.
  while (at + kHeaderSize <= zip.size() && LittleEndianAt(zip, at, 4) == kLocalSignature) {
    LocalEntry e;
    e.Flags = static_cast<std::uint16_t>(LittleEndianAt(zip, at + 6, 2));
    e.Method = static_cast<int>(LittleEndianAt(zip, at + 8, 2));
    e.Time = static_cast<std::uint16_t>(LittleEndianAt(zip, at + 10, 2));
    e.Date = static_cast<std::uint16_t>(LittleEndianAt(zip, at + 12, 2));
    // This is the size as compressed, which is the distance to the next header. The walk relies on
    // it standing in the local header: an entry that gives its sizes in a descriptor after the
    // data has zero here, and the walk would stop behind it.
    const std::uint32_t stored = LittleEndianAt(zip, at + 18, 4);
    const std::uint32_t nameLength = LittleEndianAt(zip, at + 26, 2);
    e.ExtraLength = static_cast<std::uint16_t>(LittleEndianAt(zip, at + 28, 2));
    e.Name = zip.substr(at + kHeaderSize, nameLength);
    // The name and the extra field, both of variable length, lie between the fixed 30 bytes and
    // the data.
    const std::size_t data = at + kHeaderSize + nameLength + e.ExtraLength;
    e.Data = zip.substr(data, stored);
    at = data + stored;
    entries.push_back(std::move(e));
  }
  return entries;
}

// A DOS time and date as "YYYY-MM-DD hh:mm:ss".
std::string DosTimeText(std::uint16_t time, std::uint16_t date) {
  char text[64];
  // The date packs years since 1980 in the top 7 bits, then 4 bits of month and 5 of day; the time
  // packs 5 bits of hour, 6 of minute and 5 of seconds halved. So date 0x576E and time 0xB1AA give
  // 43 + 1980, 11, 14 and 22, 13, 10 * 2: 2023-11-14 22:13:20.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", (date >> 9) + 1980,
                (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  return text;
}

std::string Unescaped(std::string s) {
  // The ampersand comes last: an escaped "&amp;lt;" must turn into "&lt;", and would become "<" if
  // "&amp;" were replaced first. Going on behind each replacement keeps "&amp;amp;" from being
  // unescaped twice in the same way.
  const std::pair<std::string, std::string> references[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [reference, text] : references)
    for (std::size_t at = 0; (at = s.find(reference, at)) != std::string::npos; at += text.size())
      s.replace(at, reference.size(), text);
  return s;
}

// Every match of pattern in doc: its groups unescaped, joined by " | ".
std::vector<std::string> Matches(const std::string& doc, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  // Matches are gathered in document order, so comparing the result with a list checks order,
  // count and duplicates as well as the values.
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), re); it != std::sregex_iterator();
       ++it) {
    std::string groups;
    // Group 0 is the whole match and is left out. A group that took no part in the match gives an
    // empty string, which still gets its separator, so the number of fields stays the same.
    for (std::size_t g = 1; g < it->size(); ++g)
      groups += (g > 1 ? " | " : "") + Unescaped((*it)[g].str());
    found.push_back(groups);
  }
  return found;
}

// {value} when present, else nothing.
std::vector<std::string> OneIf(bool present, const std::string& value) {
  // Lets an optional element be compared with Matches in one line: an element that is missing,
  // unexpected or written twice fails alike.
  if (!present) return {};
  return {value};
}

// --- Books ---

constexpr std::int64_t kModified = 1700000000;
// The moment kModified, in UTC, as the package document states it.
constexpr std::string_view kModifiedText = "2023-11-14T22:13:20Z";
// The same moment in the form DosTimeText gives. DOS time counts in steps of two seconds, so
// kModified needs an even second for this comparison to be exact.
constexpr std::string_view kModifiedDosText = "2023-11-14 22:13:20";

// One chapter as handed to AddChapter, with what must be found in the book. Shown differs from
// Title when the title has nothing to show: the second chapter then appears as 第2章. A paragraph of
// several lines is expected as one string with <br/> between them.
struct ChapterCase {
  std::string Title, Text;  // as given
  std::string Shown;        // the title in the navigation, the NCX and the chapter
  std::vector<std::string> Paragraphs;
};

struct BookCase {
  // Also ends the name of the test, so it has to be unique and made of ASCII letters and digits.
  std::string Name;
  EpubMetadata Meta;
  std::string Cover;
  std::string CoverEntry;  // "": no cover written
  std::string Date;        // dc:date, "": none
  std::vector<ChapterCase> Chapters;
  // What is written: without chapters, one empty chapter named after the book.
  std::vector<ChapterCase> Written() const {
    // The tests compare with this list and not with Chapters, for the writer adds a chapter of its
    // own to a book that was given none.
    if (!Chapters.empty()) return Chapters;
    return {{"", "", Meta.Title, {}}};
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BookCase. Without it a failing test would print the parameter as raw bytes.
void PrintTo(const BookCase& book, std::ostream* out) { *out << book.Name; }

// Each row aims at other rules. The date 2007-5-3 is filled up to 2007-05-03, while 2007年 is no
// full date and gives no dc:date. In the hostile book control characters vanish, as do bytes that
// are not UTF-8, an encoded surrogate and U+FFFE, and a line of nothing else makes no paragraph.
// Its titles that are empty or blank become 第2章 and 第3章, after their place in the book. The order
// matters: SameBookSameBytesInAnyTimeZone takes the row at index 1.
std::vector<BookCase> Books() {
  return {
      {"PlainWithMetadata",
       {"平凡的书", "作者", "出版社", "2007-5-3", "zh-CN",
        "urn:uuid:352441c2-024d-8012-9c00-000000000003", kModified},
       "",
       "",
       "2007-05-03",
       {{"第一章 开始", "第一段\r\n第二段\r\n", "第一章 开始", {"第一段", "第二段"}},
        {"第二章", "\r\n\r\n  \r\n内容在此\r\n\r\n", "第二章", {"内容在此"}}}},
      {"HostileTextWithPngCover",
       {"<书> & \"名\" 𠮷", "A&B <作者>", "", "", "zh-TW", "urn:uuid:unset", kModified},
       Png(),
       "OEBPS/images/cover.png",
       "",
       {{"第一章 <开始> & \"引号\"",
         "　　𠀀𠮷😀 한국어 €\r\n\r\n a&b<c>\"d\"'e'\r\n\t \xE3\x80\x80\r\nlast line",
         "第一章 <开始> & \"引号\"",
         {"𠀀𠮷😀 한국어 €", "a&b<c>\"d\"'e'", "last line"}},
        {"",
         "控制\x01字符\x0B\x1F留下\rtab\there\r\x7F\xC2\x85\r坏\xFF字节\xC0\x80\xED\xA0\x80\xEF\xBF"
         "\xBE尾",
         "第2章",
         {"控制字符留下", "tab\there", "坏字节尾"}},
        {"\x01 ", "一\n二\n\n三", "第3章", {"一", "二", "三"}}}},
      {"TypesetAsAChineseBook",
       {"排版", "", "", "", "zh-CN", "urn:uuid:5e1f0000-0000-8000-8000-000000000003", kModified},
       "",
       "",
       "",
       {{"第一回 甄士隐梦幻识通灵",
         "　　第一回　甄士隐梦幻识通灵\r\n\r\n　　此开卷第一回也。\r\n  半角缩进\r\n"
         "诗曰：\u2028满纸荒唐言，\u2028一把辛酸泪。\u2028\r\n",
         "第一回 甄士隐梦幻识通灵",
         {"此开卷第一回也。", "半角缩进", "诗曰：<br/>满纸荒唐言，<br/>一把辛酸泪。"}}}},
      {"EmptyWithJpegCoverAndFreeDate",
       {"空书", "", "某出版社", "2007年", "zh-CN", "urn:uuid:5e1f0000-0000-8000-8000-000000000001",
        kModified},
       Jpeg(),
       "OEBPS/images/cover.jpg",
       "",
       {}},
  };
}

// Failures are recorded with ADD_FAILURE because the ASSERT macros return without a value and do
// not compile in a function that returns bool. The caller asserts on the result and so stops
// there. The writer is gone by the time this returns, which leaves the finished file alone to be
// read.
bool WriteBook(const std::string& path, const BookCase& book) {
  EpubWriter writer;
  if (!writer.Begin(path, book.Meta, AsBytes(book.Cover))) {
    ADD_FAILURE() << "Begin: " << writer.ErrorText();
    return false;
  }
  // Goes through Chapters and not Written(): for the empty book Finish follows Begin directly, and
  // the chapter found later must be the writer's own work.
  for (const ChapterCase& chapter : book.Chapters) {
    if (!writer.AddChapter(chapter.Title, chapter.Text)) {
      ADD_FAILURE() << "AddChapter: " << writer.ErrorText();
      return false;
    }
  }
  if (!writer.Finish()) {
    ADD_FAILURE() << "Finish: " << writer.ErrorText();
    return false;
  }
  return true;
}

// Chapter 1 gives OEBPS/text/c0001.xhtml. The tests cut this name by position: from 6 on it is the
// link relative to OEBPS, and the 5 characters at 11 are the item's id, c0001. The second cut
// holds up to chapter 9999.
std::string ChapterEntryName(std::size_t number) {
  char name[64];
  std::snprintf(name, sizeof name, "OEBPS/text/c%04zu.xhtml", number);
  return name;
}

class EpubWriterBook : public testing::TestWithParam<BookCase> {};

TEST_P(EpubWriterBook, HoldsItsChaptersAndPassesEpubcheck) {
  // A copy, since the identifier may be replaced below and the parameter itself is const.
  BookCase book = GetParam();
  test::TempDir dir;
  // The value urn:uuid:unset asks for an identifier computed from a file, so that a result of
  // BookIdentifierOf goes through the writer and epubcheck too. The file's bytes are the book's
  // name, which makes the identifier the same on every run.
  if (book.Meta.Identifier == "urn:uuid:unset") {
    test::WriteFileBytes(dir / "source.umd", book.Name);
    book.Meta.Identifier = BookIdentifierOf(dir / "source.umd");
  }
  const std::string path = dir / "book.epub";
  ASSERT_TRUE(WriteBook(path, book));
  const std::vector<ChapterCase> written = book.Written();

  // Every entry carries the book's time; only mimetype, first, is stored.
  const std::vector<LocalEntry> entries = LocalEntries(test::ReadFileBytes(path));
  // Has to stop the test here, for entries[0] is read next.
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].Name, "mimetype");
  EXPECT_EQ(entries[0].Method, 0);
  // With no extra field the content of mimetype starts at byte 30 + 8 = 38 of the file, where
  // programs that recognise an EPUB by its first bytes look for it.
  EXPECT_EQ(entries[0].ExtraLength, 0);
  EXPECT_EQ(entries[0].Data, "application/epub+zip");
  for (const LocalEntry& e : entries) {
    EXPECT_EQ(DosTimeText(e.Time, e.Date), kModifiedDosText) << e.Name;
    if (e.Name != "mimetype") {
      // zlib's constant has the value 8, which is also ZIP's number for deflate.
      EXPECT_EQ(e.Method, Z_DEFLATED) << e.Name;
    }
  }

  test::Files files = test::ZipFiles(path);
  std::vector<std::string> expectedNames = {"META-INF/container.xml", "OEBPS/content.opf",
                                            "OEBPS/nav.xhtml",        "OEBPS/style.css",
                                            "OEBPS/toc.ncx",          "mimetype"};
  if (!book.CoverEntry.empty()) {
    expectedNames.push_back(book.CoverEntry);
    expectedNames.push_back("OEBPS/text/cover.xhtml");
  }
  for (std::size_t i = 1; i <= written.size(); ++i) expectedNames.push_back(ChapterEntryName(i));
  // The names below are taken in the order files gives them, by byte value, so the expected ones
  // are sorted the same way: capitals come before small letters, which puts mimetype last.
  std::sort(expectedNames.begin(), expectedNames.end());
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, expectedNames);
  if (!book.CoverEntry.empty()) {
    // The picture is copied into the book byte for byte, neither scaled nor encoded again.
    EXPECT_EQ(files[book.CoverEntry], book.Cover);
  }

  std::vector<std::string> navigation, spine;
  // A cover page comes first in the reading order, yet it is not added to navigation: neither
  // table of contents may list it.
  if (!book.CoverEntry.empty()) spine.push_back("cover");
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE("chapter " + std::to_string(i + 1));
    const std::string& doc = files[ChapterEntryName(i + 1)];
    EXPECT_EQ(Matches(doc, "<html [^>]*xml:lang=\"([^\"]*)\" lang=\"([^\"]*)\""),
              std::vector<std::string>{book.Meta.Language + " | " + book.Meta.Language});
    EXPECT_EQ(Matches(doc, "<title>([^<]*)</title>"), std::vector<std::string>{written[i].Shown});
    // The group stops at the first "<", so a title whose markup was not escaped would not match
    // here, and Unescaped then gives back the title as shown.
    EXPECT_EQ(Matches(doc, "<h2>([^<]*)</h2>"), std::vector<std::string>{written[i].Shown});
    // Within a paragraph the pattern lets through text and <br/>, and any other tag makes the
    // match fail. The inner group does not capture, so each paragraph stays one field. Blank lines
    // that had become empty paragraphs would show up as extra empty strings.
    EXPECT_EQ(Matches(doc, "<p>((?:[^<]|<br/>)*)</p>"), written[i].Paragraphs);
    // The links lose the leading OEBPS/, since nav.xhtml and toc.ncx lie in that folder
    // themselves.
    navigation.push_back(ChapterEntryName(i + 1).substr(6) + " | " + written[i].Shown);
    spine.push_back(ChapterEntryName(i + 1).substr(11, 5));
  }
  EXPECT_EQ(Matches(files["OEBPS/nav.xhtml"], "<a href=\"([^\"]*)\">([^<]*)</a>"), navigation);
  const std::string& ncx = files["OEBPS/toc.ncx"];
  EXPECT_EQ(Matches(ncx, "<navLabel><text>([^<]*)</text></navLabel><content src=\"([^\"]*)\"/>"),
            [&] {
              // The NCX has the label before its target, the other way round from the links in
              // nav.xhtml, so the list is built anew with the fields exchanged.
              std::vector<std::string> labels;
              for (std::size_t i = 0; i < written.size(); ++i)
                labels.push_back(written[i].Shown + " | " + ChapterEntryName(i + 1).substr(6));
              return labels;
            }());
  // The NCX has to carry the same identifier as the package document, which is compared with the
  // same value below.
  EXPECT_EQ(Matches(ncx, "<meta name=\"dtb:uid\" content=\"([^\"]*)\"/>"),
            std::vector<std::string>{book.Meta.Identifier});

  const std::string& opf = files["OEBPS/content.opf"];
  EXPECT_EQ(Matches(opf, "<itemref idref=\"([^\"]*)\"/>"), spine);
  EXPECT_EQ(Matches(opf, "<dc:identifier id=\"book-id\">([^<]*)</dc:identifier>"),
            std::vector<std::string>{book.Meta.Identifier});
  EXPECT_EQ(Matches(opf, "<dc:date>([^<]*)</dc:date>"), OneIf(!book.Date.empty(), book.Date));
  EXPECT_EQ(Matches(opf, "<meta property=\"dcterms:modified\">([^<]*)</meta>"),
            std::vector<std::string>{std::string(kModifiedText)});
  EXPECT_EQ(Matches(opf, "<dc:creator[^>]*>([^<]*)</dc:creator>"),
            OneIf(!book.Meta.Creator.empty(), book.Meta.Creator));
  // The second argument is evaluated even for a book without a cover. There find gives npos,
  // adding 1 wraps to 0, and substr(0) of the empty name is empty, so nothing is thrown. For
  // OEBPS/images/cover.png it gives images/cover.png.
  EXPECT_EQ(Matches(opf, "<item [^>]*href=\"([^\"]*)\"[^>]*properties=\"cover-image\""),
            OneIf(!book.CoverEntry.empty(), book.CoverEntry.substr(book.CoverEntry.find('/') + 1)));

  // Comes after the checks above, which say more precisely what is wrong than a failed validation
  // of the whole book.
  ExpectEpubcheckPasses(path, dir.Path());
}

// The lambda replaces the running numbers GoogleTest would use, so a test's name ends in
// /PlainWithMetadata and not in /0 and stays the same when rows are added.
INSTANTIATE_TEST_SUITE_P(EpubBooks, EpubWriterBook, testing::ValuesIn(Books()),
                         [](const testing::TestParamInfo<BookCase>& row) {
                           return row.param.Name;
                         });

// Chapters under their volumes in both navigations, each chapter once and in
// order, the volume leading to its first chapter.
TEST(EpubWriter, VolumesNestInTheNavigationAndPassEpubcheck) {
  test::TempDir dir;
  const EpubMetadata meta = {
      "三国演义", "", "", "", "zh-CN", "urn:uuid:5e1f0000-0000-8000-8000-000000000004", kModified};
  EpubWriter writer;
  ASSERT_TRUE(writer.Begin(dir / "book.epub", meta, {}));
  // The first title has no volume part and must stay at the top level. The volume is not passed
  // separately: the writer takes 上卷 and 下卷 from the titles themselves.
  for (const char* title :
       {"序", "上卷 第一回 宴桃园", "上卷 第二回 怒鞭督邮", "下卷 第三回 议温明"})
    ASSERT_TRUE(writer.AddChapter(title, "正文"));
  ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
  test::Files files = test::ZipFiles(dir / "book.epub");
  // The list is compared as one piece of text because the nesting matters: the inner ol has to
  // stand inside the li of its volume. The link to c0002.xhtml appears twice, for the volume and
  // for its first chapter.
  EXPECT_NE(files["OEBPS/nav.xhtml"].find(
                "<ol>\n"
                "<li><a href=\"text/c0001.xhtml\">序</a></li>\n"
                "<li><a href=\"text/c0002.xhtml\">上卷</a>\n<ol>\n"
                "<li><a href=\"text/c0002.xhtml\">第一回 宴桃园</a></li>\n"
                "<li><a href=\"text/c0003.xhtml\">第二回 怒鞭督邮</a></li>\n</ol>\n</li>\n"
                "<li><a href=\"text/c0004.xhtml\">下卷</a>\n<ol>\n"
                "<li><a href=\"text/c0004.xhtml\">第三回 议温明</a></li>\n</ol>\n</li>\n"
                "</ol>\n"),
            std::string::npos)
      << files["OEBPS/nav.xhtml"];
  const std::string& ncx = files["OEBPS/toc.ncx"];
  // Two levels, volumes and chapters, although 序 has just one.
  EXPECT_EQ(Matches(ncx, "<meta name=\"dtb:depth\" content=\"(\\d)\"/>"),
            std::vector<std::string>{"2"});
  // The last group tells leaves from parents. A chapter's navPoint closes right after its content,
  // while a volume's goes on with its chapters, so its field is empty and the line ends in a bare
  // separator. A volume shares the playOrder of its first chapter, 2 for 上卷 and 第一回, because both
  // lead to the same document.
  EXPECT_EQ(Matches(ncx,
                    "<navPoint id=\"([^\"]*)\" playOrder=\"(\\d+)\"><navLabel><text>([^<]*)<"
                    "/text></navLabel><content src=\"([^\"]*)\"/>(</navPoint>)?"),
            (std::vector<std::string>{
                "nav-1 | 1 | 序 | text/c0001.xhtml | </navPoint>",
                "vol-1 | 2 | 上卷 | text/c0002.xhtml | ",
                "nav-2 | 2 | 第一回 宴桃园 | text/c0002.xhtml | </navPoint>",
                "nav-3 | 3 | 第二回 怒鞭督邮 | text/c0003.xhtml | </navPoint>",
                "vol-2 | 4 | 下卷 | text/c0004.xhtml | ",
                "nav-4 | 4 | 第三回 议温明 | text/c0004.xhtml | </navPoint>",
            }));
  // The chapter itself keeps its whole title.
  EXPECT_EQ(Matches(files["OEBPS/text/c0002.xhtml"], "<h2>([^<]*)</h2>"),
            std::vector<std::string>{"上卷 第一回 宴桃园"});
  ExpectEpubcheckPasses(dir / "book.epub", dir.Path());
}

// Declared ahead for the vertical test, which comes before the definition among the picture book
// tests.
EpubMetadata PictureBookMeta();

// Vertical writing: columns from right to left in every document, pages
// turned to the left, curly quotes as corner brackets; the same text and
// navigation as written across.
TEST(EpubWriter, VerticalWritingPassesEpubcheck) {
  test::TempDir dir;
  EpubMetadata meta = {"紅樓夢", "曹雪芹", "",
                       "",       "zh-TW",  "urn:uuid:5e1f0000-0000-8000-8000-000000000005",
                       kModified};
  // Takes meta by reference, so setting Vertical between the two calls is the single difference
  // between the books. An ASSERT that fails in here leaves the lambda but not the test, which then
  // fails further on when it reads the book.
  const auto write = [&](const std::string& path) {
    EpubWriter writer;
    ASSERT_TRUE(writer.Begin(path, meta, AsBytes(Png())));
    ASSERT_TRUE(writer.AddChapter("第一回 “甄士隐”", "　　他说：“好‘了’。”\r\n第二段"));
    ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
  };
  write(dir / "across.epub");
  meta.Vertical = true;
  write(dir / "vertical.epub");

  test::Files across = test::ZipFiles(dir / "across.epub");
  test::Files vertical = test::ZipFiles(dir / "vertical.epub");
  EXPECT_EQ(across["OEBPS/style.css"].find("vertical-rl"), std::string::npos);
  // The plain property is searched with its line break and indentation, since its name is also the
  // tail of the two prefixed ones: without them a style sheet lacking it would still match.
  for (const char* property :
       {"-epub-writing-mode: vertical-rl;", "-webkit-writing-mode: vertical-rl;",
        "\n  writing-mode: vertical-rl;"})
    EXPECT_NE(vertical["OEBPS/style.css"].find(property), std::string::npos) << property;
  EXPECT_EQ(Matches(across["OEBPS/content.opf"], "<spine ([^>]*)>"),
            std::vector<std::string>{"toc=\"ncx\""});
  EXPECT_EQ(Matches(vertical["OEBPS/content.opf"], "<spine ([^>]*)>"),
            std::vector<std::string>{"toc=\"ncx\" page-progression-direction=\"rtl\""});
  // Written across, the curly quotes stay as they were given.
  EXPECT_EQ(Matches(across["OEBPS/text/c0001.xhtml"], "<(?:h2|p)>([^<]*)<"),
            (std::vector<std::string>{"第一回 “甄士隐”", "他说：“好‘了’。”", "第二段"}));
  // Double quotes become 「」 and the single ones nested in them 『』, in the heading as in the
  // paragraphs. The rest of the text does not change.
  EXPECT_EQ(Matches(vertical["OEBPS/text/c0001.xhtml"], "<(?:h2|p)>([^<]*)<"),
            (std::vector<std::string>{"第一回 「甄士隐」", "他说：「好『了』。」", "第二段"}));
  // The cover page and the navigation take the same style sheet.
  for (const char* document : {"OEBPS/text/cover.xhtml", "OEBPS/nav.xhtml"}) {
    // Being equal byte for byte means that the direction reaches these two through the style sheet
    // alone, and that the quotes of the chapter title stay as they are in the navigation.
    EXPECT_EQ(vertical[document], across[document]) << document;
    EXPECT_NE(vertical[document].find("style.css"), std::string::npos) << document;
  }
  ExpectEpubcheckPasses(dir / "vertical.epub", dir.Path());

  // A picture book keeps its pages as drawn.
  EpubMetadata comic = PictureBookMeta();
  // Vertical and FixedLayout are both set here, and the fixed layout wins: neither the page
  // direction nor the style sheet changes.
  comic.Vertical = true;
  EpubWriter writer;
  ASSERT_TRUE(writer.Begin(dir / "comic.epub", comic, {}));
  ASSERT_TRUE(writer.AddPicturePage(AsBytes(Png())));
  ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
  test::Files pictures = test::ZipFiles(dir / "comic.epub");
  EXPECT_EQ(pictures["OEBPS/content.opf"].find("page-progression-direction"), std::string::npos);
  EXPECT_EQ(pictures["OEBPS/style.css"].find("vertical-rl"), std::string::npos);
}

// Sets TZ for a while, for the writer must not depend on the local time.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The old value is copied at once, because the string getenv points to may change or go away
    // with the setenv that follows.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again. The setting belongs to the whole process, so two of these
    // must not overlap on different threads.
    tzset();
  }
  // Puts back the earlier state, also when an ASSERT leaves the block early, so that later tests
  // run in the zone they would have had.
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which differs from set to an empty string: the destructor
  // then removes the variable instead of setting it.
  std::optional<std::string> old_;
};

TEST(EpubWriter, SameBookSameBytesInAnyTimeZone) {
  test::TempDir dir;
  // The row with the hostile text and the PNG cover. Its identifier is written as it stands, for
  // the replacement is done by the parameterised test and not by WriteBook.
  const BookCase book = Books()[1];
  {
    TimeZone zone("UTC0");
    ASSERT_TRUE(WriteBook(dir / "first.epub", book));
  }
  {
    // In a TZ value the sign is the reverse of the usual one, so this is eight hours ahead of UTC.
    // A writer using local time would stamp the entries 2023-11-15 06:13:20 here and the bytes
    // would differ.
    TimeZone zone("CST-8");
    ASSERT_TRUE(WriteBook(dir / "second.epub", book));
  }
  const std::string first = test::ReadFileBytes(dir / "first.epub");
  // Two files that could not be read might compare equal as well, so the first has to hold
  // something.
  EXPECT_FALSE(first.empty());
  // Compared inside EXPECT_TRUE so that a difference does not print two whole books of binary
  // data.
  EXPECT_TRUE(first == test::ReadFileBytes(dir / "second.epub"));
}

TEST(EpubWriter, CoverOnlyForPicturesReadersShow) {
  struct Case {
    const char* Name;
    std::string Cover;
    std::string Entry;  // "": none
  };
  std::vector<Case> cases = {
      {"png", Png(), "OEBPS/images/cover.png"}, {"jpeg", Jpeg(), "OEBPS/images/cover.jpg"},
      {"gif", Gif(), "OEBPS/images/cover.gif"}, {"bmp", Bmp(), ""},
      {"not a picture", "cover.jpg", ""},       {"none", "", ""},
  };
  // Damaged pictures are treated like no picture at all: the expected entry is empty and the book
  // is still written.
  for (const test::DamagedPicture& damaged : test::DamagedPictures())
    cases.push_back({damaged.Name, damaged.Bytes, ""});
  const EpubMetadata meta = {"书", "", "", "", "zh-CN", "urn:uuid:x", kModified};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TempDir dir;
    EpubWriter writer;
    // A cover that cannot be used is no reason to fail: Begin returns true for every row, and
    // CoverLeftOut tells what happened to the picture.
    ASSERT_TRUE(writer.Begin(dir / "book.epub", meta, AsBytes(c.Cover))) << writer.ErrorText();
    ASSERT_TRUE(writer.AddChapter("一", "文字"));
    ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
    test::Files files = test::ZipFiles(dir / "book.epub");
    std::vector<std::string> pictures;
    for (const auto& [name, bytes] : files)
      if (name.starts_with("OEBPS/images/")) pictures.push_back(name);
    const bool hasCover = !c.Entry.empty();
    // A cover given and left out is said so, with the test's reason.
    EXPECT_EQ(writer.CoverLeftOut(),
              c.Cover.empty() || hasCover ? "" : CheckShownPicture(AsBytes(c.Cover)).Problem);
    EXPECT_EQ(pictures, OneIf(hasCover, c.Entry));
    if (hasCover) {
      EXPECT_EQ(files[c.Entry], c.Cover);
    }
    EXPECT_EQ(files.count("OEBPS/text/cover.xhtml"), hasCover ? 1u : 0u);
    const std::string& opf = files["OEBPS/content.opf"];
    // A cover adds its own page in front, and without one the reading order starts at the first
    // chapter. The numbering is c0001 either way, so the cover page takes no chapter number.
    std::vector<std::string> spine = OneIf(hasCover, "cover");
    spine.push_back("c0001");
    EXPECT_EQ(Matches(opf, "<itemref idref=\"([^\"]*)\"/>"), spine);
    EXPECT_EQ(Matches(opf, "<meta name=\"cover\" content=\"([^\"]*)\"/>").size(),
              hasCover ? 1u : 0u);
  }
}

TEST(EpubWriter, RefusesMetadataItCannotWrite) {
  struct Case {
    const char* Name;
    std::string Identifier, Language;
  };
  // The second identifier has a space and a control character, which leaves nothing to write. The
  // last language would close the attribute it is written into and open a new element.
  const std::vector<Case> cases = {
      {"no identifier", "", "zh-CN"},
      {"blank identifier", " \x01", "zh-CN"},
      {"no language", "urn:uuid:x", ""},
      {"language with a space", "urn:uuid:x", "zh CN"},
      {"language of markup", "urn:uuid:x", "zh\"><x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TempDir dir;
    EpubWriter writer;
    const EpubMetadata meta = {"书", "", "", "", c.Language, c.Identifier, kModified};
    EXPECT_FALSE(writer.Begin(dir / "book.epub", meta, {}));
    EXPECT_FALSE(writer.ErrorText().empty());
    // After a refused Begin the writer has no book open, so the later calls fail too and do not
    // create the file. A caller that overlooks the first result still gets an error from Finish.
    EXPECT_FALSE(writer.AddChapter("一", "文字"));
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(std::filesystem::exists(dir / "book.epub"));
  }
}

TEST(EpubWriter, NothingLeftOfABookNotWrittenWhole) {
  test::TempDir dir;
  const EpubMetadata meta = {"书", "", "", "", "zh-CN", "urn:uuid:x", kModified};

  // The folder goes away before the book is written.
  const std::string folder = dir / "gone";
  // The folder is there while Begin runs, so what fails later is the writing of the book and not
  // the check of its path.
  std::filesystem::create_directory(folder);
  EpubWriter writer;
  ASSERT_TRUE(writer.Begin(folder + "/book.epub", meta, AsBytes(Png())));
  ASSERT_TRUE(writer.AddChapter("一", "文字"));
  // This call removes a folder only when it is empty and throws otherwise, so it also shows that
  // the writer has left no named file in there before Finish.
  std::filesystem::remove(folder);
  EXPECT_FALSE(writer.Finish());
  EXPECT_FALSE(writer.ErrorText().empty());
  EXPECT_FALSE(std::filesystem::exists(folder + "/book.epub"));

  // Discarded, or dropped unfinished.
  ASSERT_TRUE(writer.Begin(dir / "discarded.epub", meta, {}));
  ASSERT_TRUE(writer.AddChapter("一", "文字"));
  writer.Discard();
  EXPECT_FALSE(writer.Finish());
  {
    // The block ends without Finish or Discard, which leaves the cleaning up to the destructor.
    EpubWriter dropped;
    ASSERT_TRUE(dropped.Begin(dir / "dropped.epub", meta, {}));
    ASSERT_TRUE(dropped.AddChapter("一", "文字"));
  }
  // Looks at the whole folder and not for the two names, so that a temporary file left under
  // another name is noticed too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// --- Fixed-layout picture books ---

EpubMetadata PictureBookMeta() {
  EpubMetadata meta = {"漫画 <一>", "画者",  "",
                       "",          "zh-CN", "urn:uuid:0c0a11c0-0000-8000-8000-000000000001",
                       kModified};
  // This flag decides the kind of book: with it the writer takes picture pages and refuses
  // chapters, without it the reverse. The markup in the title above checks that it is escaped in
  // the cover page as well.
  meta.FixedLayout = true;
  return meta;
}

// The entries under OEBPS/images/ in file order: name, method, stored bytes.
std::vector<std::string> PictureEntries(const std::string& path) {
  // Name, method and bytes are joined so that one comparison covers all three. The data is as
  // stored in the file, so it equals the picture only when the method is 0.
  std::vector<std::string> found;
  for (const LocalEntry& e : LocalEntries(test::ReadFileBytes(path)))
    if (e.Name.starts_with("OEBPS/images/"))
      found.push_back(e.Name + " " + std::to_string(e.Method) + " " + e.Data);
  return found;
}

TEST(EpubWriter, FixedLayoutPicturesPassEpubcheck) {
  struct Page {
    std::string Picture;
    std::string Entry, Document;
    std::string Size;  // "width | height", as the picture was made
  };
  // The numbers run on through the formats while the extension follows each picture's own kind.
  // The sizes are those the pictures were made with, so they must have been read from the picture
  // data.
  const std::vector<Page> pages = {
      {Png(), "OEBPS/images/p0001.png", "OEBPS/text/p0001.xhtml", "2 | 2"},
      {Jpeg(), "OEBPS/images/p0002.jpg", "OEBPS/text/p0002.xhtml", "8 | 8"},
      {Gif(), "OEBPS/images/p0003.gif", "OEBPS/text/p0003.xhtml", "1 | 1"},
  };
  const std::string cover = Png();
  const EpubMetadata meta = PictureBookMeta();
  test::TempDir dir;
  const std::string path = dir / "comic.epub";
  EpubWriter writer;
  ASSERT_TRUE(writer.Begin(path, meta, AsBytes(cover))) << writer.ErrorText();
  for (const Page& page : pages) ASSERT_TRUE(writer.AddPicturePage(AsBytes(page.Picture)));
  ASSERT_TRUE(writer.Finish()) << writer.ErrorText();

  // Pictures are stored as they came, in page order, after the cover.
  std::vector<std::string> stored = {"OEBPS/images/cover.png 0 " + cover};
  for (const Page& page : pages) stored.push_back(page.Entry + " 0 " + page.Picture);
  EXPECT_EQ(PictureEntries(path), stored);

  test::Files files = test::ZipFiles(path);
  const std::string viewport = "<meta name=\"viewport\" content=\"width=(\\d+), height=(\\d+)\"/>";
  const std::string img =
      "<img src=\"([^\"]*)\" alt=\"([^\"]*)\" width=\"(\\d+)\" height=\"(\\d+)\"/>";
  {
    SCOPED_TRACE("cover page");
    const std::string& doc = files["OEBPS/text/cover.xhtml"];
    EXPECT_EQ(Matches(doc, viewport), std::vector<std::string>{"2 | 2"});
    // The cover's alternative text is the title of the book, while the pages below use their page
    // title.
    EXPECT_EQ(Matches(doc, img),
              std::vector<std::string>{"../images/cover.png | " + meta.Title + " | 2 | 2"});
  }
  std::vector<std::string> navigation, labels, spine = {"cover"}, items;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    // AddPicturePage is given no title, so the writer names pages by their number: 第1页 for the
    // first.
    const std::string title = "第" + std::to_string(i + 1) + "页";
    const std::string& doc = files[pages[i].Document];
    EXPECT_EQ(Matches(doc, viewport), std::vector<std::string>{pages[i].Size});
    EXPECT_EQ(Matches(doc, "<title>([^<]*)</title>"), std::vector<std::string>{title});
    // The document lies in OEBPS/text, so it reaches the picture through the folder above:
    // ../images/p0001.png.
    EXPECT_EQ(Matches(doc, img), std::vector<std::string>{"../" + pages[i].Entry.substr(6) + " | " +
                                                          title + " | " + pages[i].Size});
    const std::string href = pages[i].Document.substr(6);
    navigation.push_back(href + " | " + title);
    labels.push_back(title + " | " + href);
    // Cuts the id out of the link: text/p0001.xhtml gives p0001.
    spine.push_back(href.substr(5, 5));
    // For each page the manifest has the picture first and then its document, and the comparison
    // below depends on that order.
    items.push_back(pages[i].Entry.substr(6));
    items.push_back(href);
  }
  EXPECT_EQ(Matches(files["OEBPS/nav.xhtml"], "<a href=\"([^\"]*)\">([^<]*)</a>"), navigation);
  EXPECT_EQ(Matches(files["OEBPS/toc.ncx"],
                    "<navLabel><text>([^<]*)</text></navLabel><content src=\"([^\"]*)\"/>"),
            labels);
  const std::string& opf = files["OEBPS/content.opf"];
  EXPECT_EQ(Matches(opf, "<meta property=\"rendition:layout\">([^<]*)</meta>"),
            std::vector<std::string>{"pre-paginated"});
  EXPECT_EQ(Matches(opf, "<itemref idref=\"([^\"]*)\"/>"), spine);
  EXPECT_EQ(Matches(opf, "<item [^>]*href=\"([^\"]*)\"[^>]*properties=\"cover-image\""),
            std::vector<std::string>{"images/cover.png"});
  // Picks the items whose id starts with p, which are the pictures and documents of the pages; the
  // cover must not be among them.
  EXPECT_EQ(Matches(opf, "<item id=\"p[^\"]*\" href=\"([^\"]*)\""), items);

  ExpectEpubcheckPasses(path, dir.Path());
}

TEST(EpubWriter, PicturePagesOnlyOfPicturesWithASize) {
  struct Case {
    const char* Name;
    std::string Picture;
  };
  // The PNG cut to 20 bytes has its 8 bytes of signature, the chunk's length and type and the 4
  // bytes of width, but not the height. The JPEG is a start marker followed at once by the end
  // marker, so it names no size at all.
  std::vector<Case> cases = {
      {"bmp", Bmp()},
      {"not a picture", "page1.jpg"},
      {"empty", ""},
      {"png cut in its header", Png().substr(0, 20)},
      {"jpeg without a frame", "\xFF\xD8\xFF\xD9"s},
  };
  for (const test::DamagedPicture& damaged : test::DamagedPictures())
    cases.push_back({damaged.Name, damaged.Bytes});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TempDir dir;
    EpubWriter writer;
    ASSERT_TRUE(writer.Begin(dir / "comic.epub", PictureBookMeta(), {}));
    // A fixed-layout page needs the width and height of its picture, so one that gives none is
    // refused here and not written with a guess.
    EXPECT_FALSE(writer.AddPicturePage(AsBytes(c.Picture)));
    EXPECT_FALSE(writer.ErrorText().empty());
    // The book goes on, the refused picture taking no page number.
    ASSERT_TRUE(writer.AddPicturePage(AsBytes(Gif()))) << writer.ErrorText();
    ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
    // The GIF is p0001 although it was the second picture offered: a number is given out when a
    // picture is accepted.
    EXPECT_EQ(PictureEntries(dir / "comic.epub"),
              std::vector<std::string>{"OEBPS/images/p0001.gif 0 " + Gif()});
  }
}

TEST(EpubWriter, FixedLayoutCoverOnlyOfAPictureWithASize) {
  struct Case {
    const char* Name;
    std::string Cover;
    std::string Entry;  // "": none
  };
  std::vector<Case> cases = {
      {"jpeg", Jpeg(), "OEBPS/images/cover.jpg"},
      {"png cut in its header", Png().substr(0, 20), ""},
      {"jpeg without a frame", "\xFF\xD8\xFF\xD9"s, ""},
  };
  for (const test::DamagedPicture& damaged : test::DamagedPictures())
    cases.push_back({damaged.Name, damaged.Bytes, ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TempDir dir;
    EpubWriter writer;
    ASSERT_TRUE(writer.Begin(dir / "comic.epub", PictureBookMeta(), AsBytes(c.Cover)));
    // The two have to agree in both directions: a reason is given exactly when the cover is
    // missing from the book.
    EXPECT_EQ(writer.CoverLeftOut().empty(), !c.Entry.empty());
    ASSERT_TRUE(writer.AddPicturePage(AsBytes(Png())));
    ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
    std::vector<std::string> expected;
    if (!c.Entry.empty()) expected.push_back(c.Entry + " 0 " + c.Cover);
    // Pages are counted from 1 with or without a cover, since the cover has a name of its own.
    expected.push_back("OEBPS/images/p0001.png 0 " + Png());
    EXPECT_EQ(PictureEntries(dir / "comic.epub"), expected);
    test::Files files = test::ZipFiles(dir / "comic.epub");
    EXPECT_EQ(files.count("OEBPS/text/cover.xhtml"), c.Entry.empty() ? 0u : 1u);
  }
}

// The covers and pages that made books invalid are left out, and what is
// written passes epubcheck: a book of text, and a fixed-layout one whose
// damaged page is refused while the others make the book.
TEST(EpubWriter, DamagedCoversAndPagesLeftOutPassEpubcheck) {
  const std::vector<test::DamagedPicture> damaged = test::DamagedPictures();
  // Every damaged picture gets a book of its own, because a book takes one cover and a problem in
  // one must not hide behind another.
  for (const test::DamagedPicture& picture : damaged) {
    SCOPED_TRACE(picture.Name);
    test::TempDir dir;
    const EpubMetadata meta = {
        "书", "", "", "", "zh-CN", "urn:uuid:5e1f0000-0000-8000-8000-000000000002", kModified};
    EpubWriter text;
    ASSERT_TRUE(text.Begin(dir / "text.epub", meta, AsBytes(picture.Bytes)));
    EXPECT_FALSE(text.CoverLeftOut().empty());
    ASSERT_TRUE(text.AddChapter("一", "文字"));
    ASSERT_TRUE(text.Finish()) << text.ErrorText();
    ExpectEpubcheckPasses(dir / "text.epub", dir.Path());
  }
  test::TempDir dir;
  EpubWriter comic;
  // The fixed-layout book needs one run, for it can be offered all the damaged pictures as pages.
  // The first of them also serves as its cover.
  ASSERT_TRUE(comic.Begin(dir / "comic.epub", PictureBookMeta(), AsBytes(damaged[0].Bytes)));
  EXPECT_FALSE(comic.CoverLeftOut().empty());
  ASSERT_TRUE(comic.AddPicturePage(AsBytes(Png())));
  for (const test::DamagedPicture& picture : damaged)
    EXPECT_FALSE(comic.AddPicturePage(AsBytes(picture.Bytes))) << picture.Name;
  // A good page before and one after the refused ones show that a refusal harms neither what is
  // already in the book nor what follows.
  ASSERT_TRUE(comic.AddPicturePage(AsBytes(Jpeg())));
  ASSERT_TRUE(comic.Finish()) << comic.ErrorText();
  // Exactly the two good pages: neither the damaged cover nor a damaged page has left an entry
  // behind.
  EXPECT_EQ(PictureEntries(dir / "comic.epub").size(), 2u);
  ExpectEpubcheckPasses(dir / "comic.epub", dir.Path());
}

TEST(EpubWriter, ChaptersAndPicturePagesDoNotMix) {
  const EpubMetadata textMeta = {"书", "", "", "", "zh-CN", "urn:uuid:x", kModified};
  test::TempDir dir;
  {
    SCOPED_TRACE("a chapter in a picture book");
    EpubWriter writer;
    ASSERT_TRUE(writer.Begin(dir / "comic.epub", PictureBookMeta(), {}));
    ASSERT_TRUE(writer.AddPicturePage(AsBytes(Png())));
    // The refusal is reported but does not spoil the book: Finish still succeeds with the page
    // added before.
    EXPECT_FALSE(writer.AddChapter("一", "文字"));
    EXPECT_FALSE(writer.ErrorText().empty());
    ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
    EXPECT_EQ(test::ZipFiles(dir / "comic.epub").count("OEBPS/text/c0001.xhtml"), 0u);
  }
  {
    SCOPED_TRACE("a picture in a text book");
    EpubWriter writer;
    ASSERT_TRUE(writer.Begin(dir / "text.epub", textMeta, {}));
    ASSERT_TRUE(writer.AddChapter("一", "文字"));
    // The same the other way round: the picture is refused although it is a good one, and no entry
    // of it is left.
    EXPECT_FALSE(writer.AddPicturePage(AsBytes(Png())));
    EXPECT_FALSE(writer.ErrorText().empty());
    ASSERT_TRUE(writer.Finish()) << writer.ErrorText();
    EXPECT_EQ(PictureEntries(dir / "text.epub"), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("a picture book without pictures");
    EpubWriter writer;
    // The cover is good, but it does not count as a page. With its one page refused the book has
    // none, and Finish fails, unlike a book of text without chapters, which gets an empty one.
    ASSERT_TRUE(writer.Begin(dir / "empty.epub", PictureBookMeta(), AsBytes(Png())));
    EXPECT_FALSE(writer.AddPicturePage(AsBytes(Bmp())));
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.ErrorText().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.epub"));
  }
}

}  // namespace
}  // namespace velisto

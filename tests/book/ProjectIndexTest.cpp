/*
 * Checks the binary project index: the bytes written for given settings and chapters, and what
 * reading such bytes, whole or damaged, puts back. Most tests write to memory and then either take
 * the bytes apart with the helpers here or read them into fresh settings and a chapter list.
 * Writing also fills empty fields of the settings passed to it, so those are changed by the call
 * and can be inspected afterwards. Texts are held in the ANSI code page and stored as UTF-16LE;
 * outside the one test that switches to UTF-8, the expected bytes rely on that code page being
 * GBK.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "book/Chapter.h"
#include "book/IndexTags.h"
#include "book/ProjectIndex.h"
#include "platform/CodePageNames.h"
#include "settings/ConversionSettings.h"
#include "streams/MemoryByteStream.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

// 中 in GBK and UTF-16LE.
const std::string kZhongGbk = "\xD6\xD0";
// U+4E2D, low byte first. The character takes two bytes in either encoding, so byte counts in the
// length tests are the same before and after conversion.
const std::string kZhongUtf16 = "\x2D\x4E";

std::string Repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// A string gives the tests substr, find and rfind on binary data; zero bytes are kept.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> AsBytes(const std::string& s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// The braces build a string of exactly two characters, even when one is zero: Le16(2000) gives D0
// 07.
std::string Le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Le64(std::uint64_t v) {
  return Le32(static_cast<std::uint32_t>(v)) + Le32(static_cast<std::uint32_t>(v >> 32));
}
// Goes from the highest byte down, shifting each one up by the next, so D0 07 00 00 gives 2000.
// The checked at() throws when the string is too short instead of reading beyond it.
std::uint32_t GetLe32(const std::string& s, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s.at(at + i));
  return v;
}

// A short-form record as the index carries it.
std::string ShortRecord(std::uint16_t tag, const std::string& data, char form = 0) {
  // The length byte counts the 5-byte head: marker, two tag bytes, form and the length itself.
  // Data may therefore have at most 250 bytes. ShortRecord(6, "X\0"s) gives 23 06 00 00 07 58 00.
  return "#" + Le16(tag) + std::string(1, form) + std::string(1, static_cast<char>(data.size() + 5)) +
         data;
}

// Makes a 20-byte header: the magic, the version, and zeros where the writer puts the creation
// time, HeaderWord and the time of writing.
std::string Header(std::int16_t version = 2000) {
  return "Darnix" + Le16(static_cast<std::uint16_t>(version)) + std::string(12, '\0');
}

// One record as found in the index. Offset counts from the start of the index and Length includes
// the head, so the two cut out the whole record, while Data holds just what follows the head.
struct Record {
  size_t Offset;
  std::uint16_t Tag;
  std::uint8_t Form;
  std::uint32_t Length;
  std::string Data;
};

// Splits an index without section entries into its records.
std::vector<Record> ParseRecords(const std::string& index) {
  std::vector<Record> records;
  size_t at = kIndexHeaderSize;
  while (at < index.size()) {
    Record r{at, 0, 0, 0, {}};
    // ASSERT macros need a function returning void, so a wrong marker is reported with EXPECT and
    // the break below ends the walk.
    EXPECT_EQ(index[at], '#') << "at " << at;
    if (index[at] != '#') break;
    // The shift binds tighter than the or, so the second byte becomes the high half: 00 01 gives
    // tag 256.
    r.Tag = static_cast<std::uint16_t>(static_cast<std::uint8_t>(index.at(at + 1)) |
                                       static_cast<std::uint8_t>(index.at(at + 2)) << 8);
    r.Form = static_cast<std::uint8_t>(index.at(at + 3));
    size_t head = 5;
    // Forms 0 and 1 have a one-byte length and a 5-byte head; higher forms have a four-byte length
    // and an 8-byte head.
    if (r.Form <= 1) {
      r.Length = static_cast<std::uint8_t>(index.at(at + 4));
    } else {
      r.Length = GetLe32(index, at + 4);
      head = 8;
    }
    // Relies on Length counting the head, as the writer's records do. The same Length then moves
    // the walk to the next marker.
    r.Data = index.substr(at + head, r.Length - head);
    records.push_back(r);
    at += r.Length;
  }
  return records;
}

// Returns the first match, or null when the tag is absent. The pointer leads into the given
// vector, so that vector has to outlive it and stay unchanged.
const Record* FindRecord(const std::vector<Record>& records, std::uint16_t tag) {
  for (const Record& r : records) {
    if (r.Tag == tag) return &r;
  }
  return nullptr;
}

// Tags an index holds when tag 20 and every picture are left out.
const std::vector<std::uint16_t> kAlwaysWrittenTags = {
    1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 30, 31, 32, 33, 38, 40,
    41, 50, 51, 52, 53, 54, 55, 56, 60, 61, 80, 81, 82, 83, 90, 91, 256, 4095};

// Fields get distinct values, so two swapped on the way through the index show up. OutsidePath and
// Extension are filled although the index does not carry them, which lets the round trip prove
// that they come back empty.
Chapter FullChapter(std::uint32_t number, const std::string& title) {
  Chapter c;
  c.Number = number;
  c.Reserved = 0x01020304;
  c.Size = 1000 + number;
  c.OriginalSize = 2000 + number;
  // Needs more than 32 bits, and the next value is negative, so a time cut to 32 bits or read
  // without its sign would be noticed.
  c.CreateTime = 0x123456789ALL;
  c.ModifyTime = -42;
  c.Reserved2 = 0xA1B2C3D4;
  c.ContentKind = 3;
  c.Storage = kStoredOutside;
  c.Reserved3 = 0x7E;
  c.IsOutside = 1;
  c.Reserved4[0] = 0x11111111;
  c.Reserved4[1] = 0xFFFFFFFF;
  c.Title = title;
  c.StoredName = "files\\00" + std::to_string(number) + ".txt";
  c.Caption = "caption " + kZhongGbk;
  c.SourceName = "src\\" + std::to_string(number) + ".htm";
  c.Note = "note";
  c.OutsidePath = "C:\\outside.txt";
  c.Extension = ".txt";
  return c;
}

// The parameters fit the widths of an entry: Param1 and Param2 have two signed bytes, Param3 has
// one byte. That is why a rule made here compares equal after a round trip. The empty Text2 sits
// between two filled texts to show that an empty one keeps its place.
FixRule Rule(int type, const std::string& text1) {
  FixRule r;
  r.Type = type;
  r.Param1 = -3;
  r.Param2 = 500;
  r.Param3 = 200;
  r.Separator = ',';
  r.Text1 = text1;
  r.Text2 = "";
  r.Text3 = kZhongGbk + "3";
  return r;
}

// A record with every index field set.
ConversionSettings FullSettings() {
  // The path has no effect on the fields that writing would otherwise derive from it, since all of
  // those are set below.
  ConversionSettings s("/books/ignored.zip");
  s.BookTitle = kZhongGbk + " title";
  s.BookFileName = "file";
  s.LocationName = "location";
  s.LocationUrl = "http://example.org/" + kZhongGbk;
  s.BookAuthor = "author";
  s.BookWhereForm = "where";
  s.Producers = "producers";
  s.ProducersEmail = "p@example.org";
  s.Classification = "class";
  s.SubClass = "sub";
  s.BookLabel = "label";
  s.HeaderWord = -5;
  s.Tag14Text = "tag14";
  s.Tag20Text = "tag20";
  s.FixText = 0x12345678;
  s.Htm2Txt = 0;
  s.CodePageIn = "936";
  s.CodePageOut = "950";
  s.DnxUseCover = 1;
  s.DnxNoUseCover = 3;
  s.JarUseCover = 4;
  s.JarNoUseCover = 5;
  s.bBookTitle = 0;
  s.bFilename = 6;
  s.JarBookTitle = "jar title";
  s.JarFileName = "jar file";
  s.Tag56Value = 7;
  s.ChmUseCover = 8;
  s.ChmNoUseCover = 10;
  s.UmdUseCover = 11;
  s.UmdNoUseCover = 12;
  s.Tag82Value = 13;
  s.Tag83Value = 9;
  s.PdfUseCover = 14;
  s.PdfNoUseCover = 255;
  s.CreateTime = 1234567;
  // The zero in the middle would end the picture early if it were copied as a C string.
  const unsigned char cover[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
  s.CoverPicture.SetData(cover, sizeof cover);
  // Picture2 gets no data, so a test can see that its records are left out while those of the
  // other two pictures are written.
  s.CoverPicture.ImageKind = 2;
  const unsigned char third[] = {0xFF, 0xD8, 0xFF};
  s.Picture3.SetData(third, sizeof third);
  s.Picture3.ImageKind = -1;
  // 65535 is the largest type that the two bytes of an entry can hold.
  s.FixRules = {Rule(0x1234, "one"), Rule(1, kZhongGbk), Rule(65535, "")};
  return s;
}

// The middle chapter has an empty title, so the texts and the chapter after it test that reading
// stays in step.
std::vector<Chapter> ThreeChapters() {
  return {FullChapter(1, "first " + kZhongGbk), FullChapter(2, ""), FullChapter(3, "third")};
}

// Leaves out OutsidePath and Extension, which the index does not hold and a read chapter therefore
// lacks.
void ExpectSameChapter(const Chapter& got, const Chapter& want) {
  EXPECT_EQ(got.Number, want.Number);
  EXPECT_EQ(got.Reserved, want.Reserved);
  EXPECT_EQ(got.Size, want.Size);
  EXPECT_EQ(got.OriginalSize, want.OriginalSize);
  EXPECT_EQ(got.CreateTime, want.CreateTime);
  EXPECT_EQ(got.ModifyTime, want.ModifyTime);
  EXPECT_EQ(got.Reserved2, want.Reserved2);
  EXPECT_EQ(got.ContentKind, want.ContentKind);
  EXPECT_EQ(got.Storage, want.Storage);
  EXPECT_EQ(got.Reserved3, want.Reserved3);
  EXPECT_EQ(got.IsOutside, want.IsOutside);
  EXPECT_EQ(got.Reserved4[0], want.Reserved4[0]);
  EXPECT_EQ(got.Reserved4[1], want.Reserved4[1]);
  EXPECT_EQ(got.Title, want.Title);
  EXPECT_EQ(got.StoredName, want.StoredName);
  EXPECT_EQ(got.Caption, want.Caption);
  EXPECT_EQ(got.SourceName, want.SourceName);
  EXPECT_EQ(got.Note, want.Note);
}

// Switches the ANSI code page for one scope and puts the former one back on leaving it, also when
// a failed ASSERT returns early from the test. Without that, later tests would convert their GBK
// texts under the wrong code page.
class AnsiCodePageScope {
 public:
  // The old value is saved in the initializer, before the body replaces it.
  explicit AnsiCodePageScope(int codePage) : saved_(AnsiCodePage()) { SetAnsiCodePage(codePage); }
  ~AnsiCodePageScope() { SetAnsiCodePage(saved_); }

 private:
  int saved_;
};

// ---------------------------------------------------------------------------
// Layout of what is written

TEST(ProjectIndexTest, EmptyProjectHasHeaderThenEveryAlwaysWrittenRecord) {
  ConversionSettings s("/tmp/books/book.zip");
  s.CreateTime = 0x12345678;
  s.HeaderWord = 0x00ABCDEF;
  // The writer stamps the current time, so clock readings before and after the call bound the
  // value instead of one exact number.
  const std::time_t before = std::time(nullptr);
  const std::string index = AsString(WriteProjectIndexToMemory(s, {}));
  const std::time_t after = std::time(nullptr);

  ASSERT_GT(index.size(), static_cast<size_t>(kIndexHeaderSize));
  EXPECT_EQ(index.substr(0, 6), "Darnix");
  EXPECT_EQ(index.substr(6, 2), "\xD0\x07"s);  // 2000
  EXPECT_EQ(GetLe32(index, 8), 0x12345678u);
  EXPECT_EQ(index.substr(12, 4), "\xEF\xCD\x00\x00"s);
  const std::uint32_t written = GetLe32(index, 16);
  EXPECT_GE(written, static_cast<std::uint32_t>(before));
  EXPECT_LE(written, static_cast<std::uint32_t>(after));

  const std::vector<Record> records = ParseRecords(index);
  std::vector<std::uint16_t> tags;
  for (const Record& r : records) tags.push_back(r.Tag);
  // Compares the order as well as the set of tags.
  EXPECT_EQ(tags, kAlwaysWrittenTags);
  // The index ends with a record whose four data bytes give the total size, that record included.
  EXPECT_EQ(GetLe32(index, index.size() - 4), index.size());

  // Exact bytes of a few records.
  struct Case {
    std::uint16_t tag;
    std::string bytes;
  };
  // A length covers head and data: "book" takes 8 bytes as UTF-16, so its record says 0x0D, and
  // "default" takes 14, so its record says 0x13. Literals are split where a letter follows a hex
  // escape, because \x0D followed by b would be read as one longer escape.
  const Case cases[] = {
      {6, "\x23\x06\x00\x00\x05"s},                                  // empty BookAuthor
      {12, "\x23\x0C\x00\x00\x05"s},                                 // empty BookLabel
      {1, "\x23\x01\x00\x00\x0D" "b\0o\0o\0k\0"s},                   // title from the path
      {13, "\x23\x0D\x00\x00\x09\xEF\xCD\xAB\x00"s},                 // HeaderWord
      {32, "\x23\x20\x00\x00\x13" "d\0e\0f\0a\0u\0l\0t\0"s},         // CodePageIn
      {41, "\x23\x29\x00\x00\x06\x02"s},                             // DnxNoUseCover
      {38, "\x23\x26\x00\x01\x09\x00\x00\x00\x00"s},                 // no fix rules
      {256, "\x23\x00\x01\x01\x09\x00\x00\x00\x00"s},                // no chapters
      {4095, "\x23\xFF\x0F\x01\x09"s + Le32(static_cast<std::uint32_t>(index.size()))},
  };
  for (const Case& c : cases) {
    const Record* r = FindRecord(records, c.tag);
    ASSERT_NE(r, nullptr) << c.tag;
    EXPECT_EQ(index.substr(r->Offset, r->Length), c.bytes) << "tag " << c.tag;
  }
}

TEST(ProjectIndexTest, OptionalRecordsAppearOnlyWhenSet) {
  ConversionSettings s = FullSettings();
  s.FixRules.clear();  // entries would sit between the records
  const std::vector<Record> records = ParseRecords(AsString(WriteProjectIndexToMemory(s, {})));
  std::vector<std::uint16_t> tags;
  for (const Record& r : records) tags.push_back(r.Tag);
  // Compared with kAlwaysWrittenTags this adds 20, 21, 22, 25 and 26. Tags 23 and 24 stay out
  // because Picture2, whose data is tag 23, is empty.
  const std::vector<std::uint16_t> want = {
      1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 20, 21, 22, 25, 26, 30, 31, 32,
      33, 38, 40, 41, 50, 51, 52, 53, 54, 55, 56, 60, 61, 80, 81, 82, 83, 90, 91, 256, 4095};
  EXPECT_EQ(tags, want);
  // Tag 26 carries the ImageKind of Picture3, here -1, as four bytes.
  const Record* kind = FindRecord(records, 26);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->Data, "\xFF\xFF\xFF\xFF"s);
}

TEST(ProjectIndexTest, LongDataUsesTheLongForm) {
  struct Case {
    int chineseChars;  // BookTitle length
    std::uint8_t form;
    std::uint32_t length;
  };
  // The writer changes form at 250 data bytes, although 250 + 5 = 255 would still fit the length
  // byte. 124 characters give 248 bytes and a length of 253; 125 give 250 bytes and, with the
  // 8-byte head, 258.
  const Case cases[] = {
      {124, 0, 248 + 5},  // 248 bytes: short
      {125, 2, 250 + 8},  // 250 bytes: long
      {130, 2, 268},
  };
  for (const Case& c : cases) {
    ConversionSettings s("/x/y.zip");
    s.BookTitle = Repeat(kZhongGbk, c.chineseChars);
    const std::string index = AsString(WriteProjectIndexToMemory(s, {}));
    const std::vector<Record> records = ParseRecords(index);
    ASSERT_FALSE(records.empty());
    const Record& title = records.front();
    EXPECT_EQ(title.Tag, 1);
    EXPECT_EQ(title.Form, c.form) << c.chineseChars;
    EXPECT_EQ(title.Length, c.length) << c.chineseChars;
    EXPECT_EQ(title.Data, Repeat(kZhongUtf16, c.chineseChars));
    EXPECT_EQ(GetLe32(index, index.size() - 4), index.size());

    // The reader has to take either form, so the title is read back for each length.
    ConversionSettings back;
    std::vector<Chapter> chapters;
    ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(index), back, chapters), 1);
    EXPECT_EQ(back.BookTitle, s.BookTitle);
  }
}

TEST(ProjectIndexTest, PictureDataAroundTheShortFormLimit) {
  // 249 bytes is the last size in the short form and 250 the first in the long one.
  for (int size : {1, 249, 250, 300}) {
    ConversionSettings s("/x/y.zip");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, the pattern repeats
    // after 256 bytes and not sooner, and shifted data would not compare equal.
    for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7);
    s.Picture2.SetData(bytes.data(), size);
    s.Picture2.ImageKind = 5;
    const std::vector<Record> records = ParseRecords(AsString(WriteProjectIndexToMemory(s, {})));
    const Record* data = FindRecord(records, 23);
    ASSERT_NE(data, nullptr) << size;
    EXPECT_EQ(data->Form, size <= 249 ? 0 : 2) << size;
    EXPECT_EQ(data->Length, static_cast<std::uint32_t>(size + (size <= 249 ? 5 : 8)));

    ConversionSettings back;
    std::vector<Chapter> chapters;
    ASSERT_EQ(ReadProjectIndexFromMemory(WriteProjectIndexToMemory(s, {}), back, chapters), 1);
    // Must hold before the next line builds a vector from that many bytes of Data().
    ASSERT_EQ(back.Picture2.Size, size);
    EXPECT_EQ(std::vector<unsigned char>(back.Picture2.Data(), back.Picture2.Data() + size), bytes);
    EXPECT_EQ(back.Picture2.ImageKind, 5);
    EXPECT_FALSE(back.CoverPicture.HasData());
  }
}

TEST(ProjectIndexTest, EntriesFollowTheirSectionRecordsByteForByte) {
  ConversionSettings s("/x/y.zip");
  FixRule rule;
  // The two bytes differ, so a wrong byte order shows. Param3 below is wider than its one byte in
  // the entry, and of 0x1FF just FF is written.
  rule.Type = 0x0102;
  rule.Param3 = 0x1FF;
  rule.Separator = '|';
  rule.Param1 = 0x0304;
  rule.Param2 = -2;
  rule.Text1 = "a";
  rule.Text3 = kZhongGbk;
  s.FixRules = {rule};
  Chapter c;
  c.Number = 1;
  c.Size = 0x10;
  c.OriginalSize = 0x20;
  c.CreateTime = 0x0102030405LL;
  c.ModifyTime = 7;
  c.ContentKind = 1;
  c.Storage = kStoredInProject;
  c.Title = "T";
  c.StoredName = "files\\001.txt";
  c.Note = "n";
  const std::string index = AsString(WriteProjectIndexToMemory(s, {c}));

  // The fixed size 14 counts the 6-byte entry head and 8 bytes of numbers, but not the texts.
  // After it come the number of texts and, for each text, a length byte and its UTF-16 bytes; the
  // empty Text2 is a single 0.
  const std::string rules = "\x23\x26\x00\x01\x09\x01\x00\x00\x00"s
                            "\x24\x00\x0E\x00\x00\x00"s  // entry 0, fixed size 14
                            "\x02\x01\xFF|\x04\x03\xFE\xFF"s
                            "\x03"s
                            "\x02" "a\0"s
                            "\x00"s
                            "\x02\x2D\x4E"s;
  // Searched for rather than checked at an offset, because the records before it vary in length
  // with the settings.
  EXPECT_NE(index.find(rules), std::string::npos);

  // Here the fixed size is 58: a 10-byte head and 48 bytes of numbers. StoredName has 13
  // characters, hence its length byte 0x1A, which is 26. Its literal is split before digits
  // because \0 followed by 0 would be read as one octal escape.
  const std::string chapters = "\x23\x00\x01\x01\x09\x01\x00\x00\x00"s
                               "\x24\x00\x3A\x00\x00\x00\x00\x00\x00\x00"s  // entry 0, size 58, 0
                               + Le32(1) + Le32(0) + Le32(0x10) + Le32(0x20) +
                               Le64(0x0102030405ULL) + Le64(7) + Le32(0) +
                               "\x01\xFF\x00\x00"s + Le32(0) + Le32(0) +
                               "\x05"s                                                   // texts
                               "\x02T\0"s                                               // Title
                               "\x1A" "f\0i\0l\0e\0s\0\\\0" "0\0" "0\0" "1\0.\0t\0x\0t\0"s  // StoredName
                               "\x00"s                                                   // Caption
                               "\x00"s                                                   // SourceName
                               "\x02n\0"s;                                              // Note
  const size_t at = index.find(chapters);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(index.substr(at + chapters.size(), 3), "#\xFF\x0F"s);  // total length follows  // the total-length record follows
}

// ---------------------------------------------------------------------------
// Empty fields filled in on writing

TEST(ProjectIndexTest, EmptyFieldsAreFilledFromPathAndTitle) {
  struct Case {
    std::string projectPath;  // UTF-8
    std::string title;        // given BookTitle
    std::string wantTitle;    // ANSI
  };
  // The title is the file name without its last extension: my.book.zip gives my.book, and the dot
  // in the directory a.b does not count. With neither path nor title the fields stay empty.
  const Case cases[] = {
      {"/tmp/books/my.book.zip", "", "my.book"},
      {"/tmp/a.b/book", "", "book"},
      {"/tmp/\xE4\xB8\xAD.zip", "", kZhongGbk},  // UTF-8 path, GBK title
      {"/tmp/books/x.zip", "Given", "Given"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    ConversionSettings s(c.projectPath);
    s.BookTitle = c.title;
    // The index itself is not needed here; what counts is the change the call makes to s.
    WriteProjectIndexToMemory(s, {});
    EXPECT_EQ(s.BookTitle, c.wantTitle) << c.projectPath;
    // The path is taken over unchanged in UTF-8, while the title derived from it is converted. For
    // the third row the URL keeps E4 B8 AD and the title becomes D6 D0.
    EXPECT_EQ(s.LocationUrl, c.projectPath);
    EXPECT_EQ(s.LocationName, c.wantTitle);
    EXPECT_EQ(s.BookFileName, c.wantTitle);
    EXPECT_EQ(s.Tag14Text, c.wantTitle);
    EXPECT_TRUE(s.JarBookTitle.empty());  // filled only on reading
  }
}

TEST(ProjectIndexTest, FieldsAlreadySetAreKept) {
  ConversionSettings s("/tmp/books/x.zip");
  s.LocationUrl = "url";
  s.LocationName = "name";
  s.BookFileName = "file";
  s.Tag14Text = "t14";
  s.CreateTime = 99;
  WriteProjectIndexToMemory(s, {});
  // The title was empty and is taken from the path, but it does not replace the name fields that
  // were already set.
  EXPECT_EQ(s.BookTitle, "x");
  EXPECT_EQ(s.LocationUrl, "url");
  EXPECT_EQ(s.LocationName, "name");
  EXPECT_EQ(s.BookFileName, "file");
  EXPECT_EQ(s.Tag14Text, "t14");
  EXPECT_EQ(s.CreateTime, 99u);
}

TEST(ProjectIndexTest, ZeroCreateTimeIsStampedAndWrittenInTheHeader) {
  ConversionSettings s("/x/y.zip");
  // Zero stands for a time not yet set, so the test depends on a new object starting with it.
  ASSERT_EQ(s.CreateTime, 0u);
  const std::time_t before = std::time(nullptr);
  const std::string index = AsString(WriteProjectIndexToMemory(s, {}));
  const std::time_t after = std::time(nullptr);
  EXPECT_GE(s.CreateTime, static_cast<std::uint32_t>(before));
  EXPECT_LE(s.CreateTime, static_cast<std::uint32_t>(after));
  // The header holds the same value as the settings, which means the time is stamped before the
  // header is written.
  EXPECT_EQ(GetLe32(index, 8), s.CreateTime);
}

// ---------------------------------------------------------------------------
// Round trips

TEST(ProjectIndexTest, EveryFieldSurvivesARoundTrip) {
  ConversionSettings s = FullSettings();
  const std::vector<Chapter> written = ThreeChapters();
  const std::vector<std::uint8_t> index = WriteProjectIndexToMemory(s, written);

  // These settings and the old chapter differ from what was written. After reading, three chapters
  // instead of four show that the list is replaced, and the kept fields at the end show what
  // reading leaves alone.
  ConversionSettings back("/elsewhere/book.zip");
  back.SavePath = "kept";
  back.TextFormat = 1;
  std::vector<Chapter> chapters = {FullChapter(9, "old")};
  ASSERT_EQ(ReadProjectIndexFromMemory(index, back, chapters), 1);

  // A pointer to member lets one loop compare all the texts and name the field that differs.
  struct TextCase {
    const char* name;
    std::string ConversionSettings::*field;
  };
  const TextCase texts[] = {
      {"BookTitle", &ConversionSettings::BookTitle},
      {"BookFileName", &ConversionSettings::BookFileName},
      {"LocationName", &ConversionSettings::LocationName},
      {"LocationUrl", &ConversionSettings::LocationUrl},
      {"BookAuthor", &ConversionSettings::BookAuthor},
      {"BookWhereForm", &ConversionSettings::BookWhereForm},
      {"Producers", &ConversionSettings::Producers},
      {"ProducersEmail", &ConversionSettings::ProducersEmail},
      {"Classification", &ConversionSettings::Classification},
      {"SubClass", &ConversionSettings::SubClass},
      {"BookLabel", &ConversionSettings::BookLabel},
      {"Tag14Text", &ConversionSettings::Tag14Text},
      {"Tag20Text", &ConversionSettings::Tag20Text},
      {"CodePageIn", &ConversionSettings::CodePageIn},
      {"CodePageOut", &ConversionSettings::CodePageOut},
      {"JarBookTitle", &ConversionSettings::JarBookTitle},
      {"JarFileName", &ConversionSettings::JarFileName},
  };
  for (const TextCase& t : texts) EXPECT_EQ(back.*t.field, s.*t.field) << t.name;

  struct NumberCase {
    const char* name;
    int ConversionSettings::*field;
  };
  const NumberCase numbers[] = {
      {"HeaderWord", &ConversionSettings::HeaderWord},
      {"FixText", &ConversionSettings::FixText},
      {"Htm2Txt", &ConversionSettings::Htm2Txt},
      {"DnxUseCover", &ConversionSettings::DnxUseCover},
      {"DnxNoUseCover", &ConversionSettings::DnxNoUseCover},
      {"JarUseCover", &ConversionSettings::JarUseCover},
      {"JarNoUseCover", &ConversionSettings::JarNoUseCover},
      {"bBookTitle", &ConversionSettings::bBookTitle},
      {"bFilename", &ConversionSettings::bFilename},
      {"Tag56Value", &ConversionSettings::Tag56Value},
      {"ChmUseCover", &ConversionSettings::ChmUseCover},
      {"ChmNoUseCover", &ConversionSettings::ChmNoUseCover},
      {"UmdUseCover", &ConversionSettings::UmdUseCover},
      {"UmdNoUseCover", &ConversionSettings::UmdNoUseCover},
      {"Tag82Value", &ConversionSettings::Tag82Value},
      {"Tag83Value", &ConversionSettings::Tag83Value},
      {"PdfUseCover", &ConversionSettings::PdfUseCover},
      {"PdfNoUseCover", &ConversionSettings::PdfNoUseCover},
  };
  for (const NumberCase& n : numbers) EXPECT_EQ(back.*n.field, s.*n.field) << n.name;
  EXPECT_EQ(back.Tag56Value, 7);
  EXPECT_EQ(back.Tag83Value, 9);

  // Stops the test on a wrong size, since the next check reads seven bytes from Data().
  ASSERT_EQ(back.CoverPicture.Size, 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.CoverPicture.Data()), 7),
            "\x89PNG\0\1\2"s);
  EXPECT_EQ(back.CoverPicture.ImageKind, 2);
  EXPECT_FALSE(back.Picture2.HasData());
  ASSERT_EQ(back.Picture3.Size, 3);
  EXPECT_EQ(back.Picture3.ImageKind, -1);

  EXPECT_EQ(back.FixRules, s.FixRules);

  ASSERT_EQ(chapters.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameChapter(chapters[i], written[i]);
    EXPECT_TRUE(chapters[i].OutsidePath.empty());
    EXPECT_TRUE(chapters[i].Extension.empty());
  }
  // The empty title comes back empty instead of taking the text that follows it.
  EXPECT_TRUE(chapters[1].Title.empty());

  // Not part of the index: left as they were.
  EXPECT_EQ(back.ProjectPath, "/elsewhere/book.zip");
  EXPECT_EQ(back.SavePath, "kept");
  EXPECT_EQ(back.TextFormat, 1);
}

TEST(ProjectIndexTest, OneByteFieldsKeepTheirLowByte) {
  struct Case {
    int value;
    int expected;
  };
  // Writing keeps value & 0xFF and reading treats it as unsigned: 258 is 0x102 and gives 2, and -1
  // gives 255.
  const Case cases[] = {{0, 0}, {255, 255}, {256, 0}, {0x1FF, 255}, {258, 2}, {-1, 255}};
  for (const Case& c : cases) {
    ConversionSettings s("/x/y.zip");
    s.Tag56Value = c.value;
    s.UmdNoUseCover = c.value;
    ConversionSettings back;
    std::vector<Chapter> chapters;
    ASSERT_EQ(ReadProjectIndexFromMemory(WriteProjectIndexToMemory(s, {}), back, chapters), 1);
    EXPECT_EQ(back.Tag56Value, c.expected) << c.value;
    EXPECT_EQ(back.UmdNoUseCover, c.expected) << c.value;
  }
}

// Writing leaves these two fields empty in the index. Reading then copies the title and file name
// that came from the same index.
TEST(ProjectIndexTest, EmptyJarTitleAndFileNameAreFilledOnReading) {
  ConversionSettings s("/x/y.zip");
  s.BookTitle = "Title";
  s.BookFileName = "Name";
  ConversionSettings back;
  std::vector<Chapter> chapters;
  ASSERT_EQ(ReadProjectIndexFromMemory(WriteProjectIndexToMemory(s, {}), back, chapters), 1);
  EXPECT_EQ(back.JarBookTitle, "Title");
  EXPECT_EQ(back.JarFileName, "Name");
}

TEST(ProjectIndexTest, FileWrappersRoundTripAndReplaceTheWholeFile) {
  test::TempDir dir;
  const std::string path = dir / "index.dnx";
  // The old file is longer than the new index. If its tail were left in place, the last four bytes
  // would be letters and not the total size.
  test::WriteFileBytes(path, std::string(100000, 'x'));
  ConversionSettings s = FullSettings();
  ASSERT_TRUE(WriteProjectIndexToFile(path, s, ThreeChapters()));
  const std::string bytes = test::ReadFileBytes(path);
  EXPECT_EQ(GetLe32(bytes, bytes.size() - 4), bytes.size());

  ConversionSettings back;
  std::vector<Chapter> chapters;
  ASSERT_EQ(ReadProjectIndexFromFile(path, back, chapters), 1);
  EXPECT_EQ(back.BookTitle, s.BookTitle);
  EXPECT_EQ(chapters.size(), 3u);

  // Neither a missing directory nor a missing file raises an exception: writing reports false and
  // reading reports 0.
  EXPECT_FALSE(WriteProjectIndexToFile(dir / "missing/index.dnx", s, {}));
  EXPECT_EQ(ReadProjectIndexFromFile(dir / "missing.dnx", back, chapters), 0);
}

// ---------------------------------------------------------------------------
// Long entry texts

TEST(ProjectIndexTest, EntryTextsOver255BytesAreCutAtAUnitBoundary) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // A text in an entry has a one-byte length, at most 255, and a UTF-16 unit takes two bytes, so
  // 254 bytes or 127 units is the most that fits. The limit applies to the stored form: 130 ASCII
  // letters are 260 bytes there and are cut too.
  const Case cases[] = {
      {Repeat(kZhongGbk, 127), Repeat(kZhongGbk, 127)},  // 254 bytes: whole
      {Repeat(kZhongGbk, 128), Repeat(kZhongGbk, 127)},  // 256 bytes
      {Repeat(kZhongGbk, 200), Repeat(kZhongGbk, 127)},
      {Repeat("a", 130), Repeat("a", 127)},
  };
  for (const Case& c : cases) {
    ConversionSettings s("/x/y.zip");
    s.FixRules = {Rule(1, c.text)};
    Chapter chapter = FullChapter(1, c.text);
    chapter.Caption = c.text;  // a caption like its title, written from the title's bytes
    chapter.Note = c.text;
    ConversionSettings back;
    std::vector<Chapter> chapters;
    ASSERT_EQ(ReadProjectIndexFromMemory(WriteProjectIndexToMemory(s, {chapter}), back, chapters),
              1);
    ASSERT_EQ(chapters.size(), 1u);
    EXPECT_EQ(chapters[0].Title, c.expected) << c.text.size();
    EXPECT_EQ(chapters[0].Caption, c.expected) << c.text.size();
    EXPECT_EQ(chapters[0].Note, c.expected) << c.text.size();
    EXPECT_EQ(chapters[0].StoredName, chapter.StoredName);  // entry stays in step
    // Checked before indexing. The comparison of Text3 below shows that the reader is still in
    // step after the cut Text1.
    ASSERT_EQ(back.FixRules.size(), 1u);
    EXPECT_EQ(back.FixRules[0].Text1, c.expected);
    EXPECT_EQ(back.FixRules[0].Text3, kZhongGbk + "3");
  }
}

TEST(ProjectIndexTest, CutNeverSplitsASurrogatePair) {
  // Has to be in force for both the write and the read, because the emoji has no GBK form.
  AnsiCodePageScope utf8(kCodePageUtf8);
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    std::string text;
    std::string expected;
  };
  // In the first row a plain cut at 127 units would keep the first half of the pair, so the cut
  // moves back to 126 units. In the second row 125 letters and the pair make exactly 127 units, or
  // 254 bytes.
  const Case cases[] = {
      // The pair would take units 126 and 127: bytes 252..255.
      {Repeat("a", 126) + emoji + "bbb", Repeat("a", 126)},
      // The pair ends at unit 126: kept whole.
      {Repeat("a", 125) + emoji + "bbb", Repeat("a", 125) + emoji},
  };
  for (const Case& c : cases) {
    ConversionSettings s("/x/y.zip");
    ConversionSettings back;
    std::vector<Chapter> chapters;
    ASSERT_EQ(
        ReadProjectIndexFromMemory(WriteProjectIndexToMemory(s, {FullChapter(1, c.text)}), back,
                                   chapters),
        1);
    ASSERT_EQ(chapters.size(), 1u);
    EXPECT_EQ(chapters[0].Title, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Reading damaged or foreign data

TEST(ProjectIndexTest, UnknownMagicOrVersionLeavesEverythingUntouched) {
  ConversionSettings source = FullSettings();
  const std::string good = AsString(WriteProjectIndexToMemory(source, ThreeChapters()));
  struct Case {
    std::string bytes;
    int result;
  };
  // Versions 2000 to 2999 are accepted, and the rows test both sides of each limit. The magic is
  // compared with regard to case, and data too short for it is refused in the same way.
  const Case cases[] = {
      {good, 1},
      {good.substr(0, 6) + Le16(2999) + good.substr(8), 1},
      {good.substr(0, 6) + Le16(3000) + good.substr(8), 0},
      {good.substr(0, 6) + Le16(0x7FFF) + good.substr(8), 0},
      {good.substr(0, 6) + Le16(1999) + good.substr(8), 0},
      {good.substr(0, 6) + Le16(0xFFFF) + good.substr(8), 0},  // -1
      {"darnix" + good.substr(6), 0},
      {"PK\x03\x04" + good.substr(4), 0},
      {"Darn", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    ConversionSettings s("/keep/path.zip");
    s.BookTitle = "keep";
    // A value that the one-byte record could not have produced, so finding it again shows that the
    // field was not written.
    s.Tag56Value = 300;
    std::vector<Chapter> chapters = {FullChapter(5, "kept")};
    ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(c.bytes), s, chapters), c.result)
        << testing::PrintToString(c.bytes.substr(0, 8));
    if (c.result == 0) {
      EXPECT_EQ(s.BookTitle, "keep");
      EXPECT_EQ(s.Tag56Value, 300);
      // Reading must not fill the list before the header has been accepted.
      EXPECT_TRUE(s.FixRules.empty());
      ASSERT_EQ(chapters.size(), 1u);
      EXPECT_EQ(chapters[0].Title, "kept");
    } else {
      EXPECT_EQ(s.BookTitle, source.BookTitle);
      EXPECT_EQ(chapters.size(), 3u);
    }
  }
}

TEST(ProjectIndexTest, TruncatedIndexKeepsWhatWasRead) {
  ConversionSettings source = FullSettings();
  const std::vector<Chapter> written = ThreeChapters();
  const std::string good = AsString(WriteProjectIndexToMemory(source, written));
  // The header is complete in each cut, so reading reports 1 however little follows. The bounds
  // below keep a partly read section from adding more entries than were written.
  for (size_t cut = kIndexHeaderSize; cut < good.size(); ++cut) {
    ConversionSettings s;
    s.BookAuthor = "before";
    std::vector<Chapter> chapters = {FullChapter(5, "kept")};
    ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(good.substr(0, cut)), s, chapters), 1) << cut;
    EXPECT_LE(s.FixRules.size(), source.FixRules.size()) << cut;
    EXPECT_LE(chapters.size(), written.size()) << cut;
  }

  // Cut right after the title record: the title is in, the rest is not.
  const size_t titleEnd = kIndexHeaderSize + 5 + 2 * 7;  // 7 units of "中 title"
  ConversionSettings s;
  s.BookAuthor = "before";
  std::vector<Chapter> chapters = {FullChapter(5, "kept")};
  ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(good.substr(0, titleEnd)), s, chapters), 1);
  EXPECT_EQ(s.BookTitle, source.BookTitle);
  // Records take effect one by one as they are read, so a field whose record is missing keeps its
  // former value.
  EXPECT_EQ(s.BookAuthor, "before");
  EXPECT_EQ(chapters.size(), 1u);

  // Cut inside the second chapter entry: the first chapter is whole.
  const size_t secondEntry = good.find("$\x01\x3A"s);
  // The search string is the entry marker, entry number 1 and the fixed size 58. The cut 20 bytes
  // further on falls inside the numbers of that entry.
  ASSERT_NE(secondEntry, std::string::npos);
  chapters.clear();
  ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(good.substr(0, secondEntry + 20)), s, chapters), 1);
  // Leaves open whether the damaged second chapter is added to the list; just the first is
  // compared.
  ASSERT_GE(chapters.size(), 1u);
  ExpectSameChapter(chapters[0], written[0]);
  // The rules are complete because their section, tag 38, is written before the chapters, tag 256.
  EXPECT_EQ(s.FixRules, source.FixRules);
}

TEST(ProjectIndexTest, HugeDeclaredSizesJustEndTheData) {
  // One chapter entry, as the writer makes it.
  ConversionSettings source("/x/y.zip");
  const Chapter one = FullChapter(1, "only");
  const std::string written = AsString(WriteProjectIndexToMemory(source, {one}));
  const size_t entry = written.find("$\x00\x3A"s);
  // The last record is found from the end, so the text between the two positions is the whole
  // chapter entry.
  const size_t end = written.rfind("#\xFF\x0F"s);
  ASSERT_NE(entry, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string chapterEntry = written.substr(entry, end - entry);

  ConversionSettings rules("/x/y.zip");
  rules.FixRules = {Rule(1, "r")};
  const std::string withRule = AsString(WriteProjectIndexToMemory(rules, {}));
  const size_t ruleAt = withRule.find("$\x00\x0E"s);
  // Takes the entry up to the next record marker. This works because no byte of this rule equals
  // '#'; other rule values could cut it short.
  const std::string ruleEntry = withRule.substr(ruleAt, withRule.find('#', ruleAt) - ruleAt);

  struct Case {
    const char* name;
    std::string bytes;
    size_t chapters;
    size_t rules;
  };
  // The first row's record claims more than there is, so the Producers record behind it is taken
  // as its data. In the other two the count is 4294967295 but one entry follows, so the reader has
  // to go by the entries present and not by the number announced.
  const Case cases[] = {
      {"4 GB record", Header() + "\x23\x06\x00\x02\xFF\xFF\xFF\xFF" "a\0"s + ShortRecord(8, "b\0"s),
       1, 0},
      {"4 GB chapter count", Header() + "\x23\x00\x01\x01\x09\xFF\xFF\xFF\xFF"s + chapterEntry, 1, 0},
      {"4 GB rule count", Header() + "\x23\x26\x00\x01\x09\xFF\xFF\xFF\xFF"s + ruleEntry, 1, 1},
  };
  for (const Case& c : cases) {
    ConversionSettings s;
    s.Producers = "before";
    std::vector<Chapter> chapters = {FullChapter(5, "kept")};
    ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(c.bytes), s, chapters), 1) << c.name;
    EXPECT_EQ(chapters.size(), c.chapters) << c.name;
    EXPECT_EQ(s.FixRules.size(), c.rules) << c.name;
    EXPECT_EQ(s.Producers, "before") << c.name;  // swallowed or never reached
  }
}

TEST(ProjectIndexTest, ReaderWalksRecordsByMarkerAndLength) {
  struct Case {
    const char* name;
    std::string records;  // after the header
    std::optional<std::string> author;  // BookAuthor afterwards; nullopt: untouched
    std::optional<std::string> producers;
  };
  // Tag 6 is BookAuthor and tag 8 is Producers. A declared length of 2 is below the 5-byte head:
  // the author becomes empty rather than staying untouched, and the walk goes on right after the
  // head, so Producers is still read. In the long form the length 0x0A is 8 bytes of head and 2 of
  // data.
  const Case cases[] = {
      {"bytes between records are skipped", "ab\x01"s + ShortRecord(6, "X\0"s), "X", {}},
      {"unknown tags are ignored", ShortRecord(5, "Y\0"s) + ShortRecord(8, "P\0"s), {}, "P"},
      {"form byte 1 is short", ShortRecord(6, "X\0"s, 1), "X", {}},
      {"form byte above 2 is long", "\x23\x06\x00\x07\x0A\x00\x00\x00X\0"s, "X", {}},
      {"a length below the head has no data", "\x23\x06\x00\x00\x02"s + ShortRecord(8, "P\0"s), "",
       "P"},
      {"a 0xFF byte ends the index", "\xFF"s + ShortRecord(6, "X\0"s), {}, {}},
      {"nothing is read after tag 4095",
       ShortRecord(4095, Le32(40), 1) + ShortRecord(6, "X\0"s), {}, {}},
      {"a tag above 4094 ends the index too", ShortRecord(5000, "") + ShortRecord(6, "X\0"s), {}, {}},
      {"text stops at a 0 unit", ShortRecord(6, "A\0\0\0B\0"s), "A", {}},
  };
  for (const Case& c : cases) {
    ConversionSettings s;
    s.BookAuthor = "author";
    s.Producers = "producers";
    std::vector<Chapter> chapters;
    ASSERT_EQ(ReadProjectIndexFromMemory(AsBytes(Header() + c.records), s, chapters), 1) << c.name;
    // For a row with nullopt the expected value falls back to the one set before reading.
    EXPECT_EQ(s.BookAuthor, c.author.value_or("author")) << c.name;
    EXPECT_EQ(s.Producers, c.producers.value_or("producers")) << c.name;
  }
}

TEST(ProjectIndexTest, ReadingClosesTheStream) {
  ConversionSettings source("/x/y.zip");
  const std::string good = AsString(WriteProjectIndexToMemory(source, {}));
  // One index that is accepted and one refused for its magic, so both ways out of the reader are
  // covered.
  for (const std::string& bytes : {good, "darnix" + good.substr(6)}) {
    MemoryByteStream stream;
    ASSERT_TRUE(stream.Create());
    stream.Write(bytes.data(), 1, static_cast<std::uint32_t>(bytes.size()));
    // Writing leaves the position at the end; without this the reader would find no header.
    stream.Seek(0, ByteStream::kSeekSet);
    ConversionSettings s;
    std::vector<Chapter> chapters;
    ReadProjectIndex(stream, s, chapters);
    // A closed stream reports -1 as its position.
    EXPECT_EQ(stream.Tell(), -1) << bytes.substr(0, 6);
  }
}

}  // namespace
}  // namespace velisto

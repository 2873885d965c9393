/*
 * Pins down how a text in one of several byte encodings is recognised, loaded, edited, turned into
 * UTF-8 and written back. Recognition works from the leading bytes, and loading uses the kind to
 * drop the header and to settle Encoding; ToUtf8 then follows Encoding, while WriteToFile looks at
 * Kind as well. One table of cases runs through LoadBytes, LoadHeld and LoadFile, so the three
 * routes have to agree on everything but FileName. A common helper checks one more rule: two 0
 * bytes follow the content.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/TempDir.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

// 中文 in GBK, UTF-8 and UTF-16LE.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kUtf16 = "\x2D\x4E\x87\x65";

// Reads two bytes past Size(), so the storage has to reach at least Size() + 2. For UTF-16 content
// of even length the pair forms one whole 0 unit, which ends the text for a reader that scans
// units. The null check comes first and leaves this helper before the reads.
void ExpectTwoZerosAfterContent(const EncodedText& text) {
  ASSERT_NE(text.Data(), nullptr);
  EXPECT_EQ(text.Data()[text.Size()], 0);
  EXPECT_EQ(text.Data()[text.Size() + 1], 0);
}

// ---------------------------------------------------------------------------
// Kinds and their headers

TEST(TextKindTest, DetectionLooksAtTheFirstFourBytes) {
  struct Case {
    std::string first4;
    int kind;
    int encoding;
  };
  // Neighbouring rows differ in a byte or two to show which ones count: FF FE 3F 00 is kind 30,
  // but with 01 as its last byte it is the plain kind 3. After HB the other two bytes do not
  // matter.
  const Case cases[] = {
      {"\xFF\xFE\x3F\x00"s, 30, 2},
      {"\xFF\xFE\x41\x00"s, 3, 2},
      {"\xFF\xFE\x3F\x01"s, 3, 2},
      {"\xFF\xFE\x00\x00"s, 3, 2},
      {"\xFE\xFF\x00\x41"s, 4, 2},
      {"\xEF\xBB\xBF\x41"s, 1, 1},
      {"\xEF\xBB\x41\x41"s, 0, 0},
      {"HB\x00\x00"s, 20, 2},
      {"HBab"s, 20, 2},
      {"BHab"s, 0, 0},
      {"hbab"s, 0, 0},
      {"\xFE\xFE\x00\x00"s, 0, 0},
      {"abcd"s, 0, 0},
      {"\x00\x00\x00\x00"s, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.first4.size(), 4u);
    // A value no row expects, so a path that leaves the output unset fails.
    int encoding = -7;
    EXPECT_EQ(DetectTextKind(reinterpret_cast<const std::uint8_t*>(c.first4.data()), encoding),
              c.kind)
        << testing::PrintToString(c.first4);
    EXPECT_EQ(encoding, c.encoding) << testing::PrintToString(c.first4);
  }
}

TEST(TextKindTest, HeaderLengthAndLoadEncodingByKind) {
  struct Case {
    int kind;
    int headerLength;
    int encoding;
  };
  // Kind 11 has 16 header bytes: 2 of mark, 10 digits and 4 for CR LF in UTF-16. Kind 30 has 4,
  // the mark plus the "?" unit. Kinds 5, 12 and 99 are unknown ones, which get no header and
  // encoding 2.
  const Case cases[] = {
      {0, 0, 0},   {1, 3, 1},  {2, 0, 1},  {3, 2, 2}, {4, 2, 2},  {10, 2, 2},
      {11, 16, 2}, {20, 2, 2}, {30, 4, 2}, {5, 0, 2}, {12, 0, 2}, {99, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderLength(c.kind), c.headerLength) << "kind " << c.kind;
    EXPECT_EQ(EncodingOfKind(c.kind), c.encoding) << "kind " << c.kind;
  }
}

// ---------------------------------------------------------------------------
// Loading

struct LoadCase {
  std::string bytes;
  int kind;
  // -1 takes the length that belongs to the kind; 0 or more replaces it, so 0 keeps a mark in the
  // content.
  int headerLength;
  int loadedKind;
  int encoding;
  std::string content;
};

// Uses kGbk and kUtf8, so it has to stay below them: namespace-scope objects of one source file
// are initialised in order of definition. Some literals are split after a hex escape because such
// an escape takes in every hex digit that follows; unsplit, "\xFE" and the digits "00000" would
// merge into one escape.
const LoadCase kLoadCases[] = {
    // Detected kinds.
    {"\xFF\xFE\x3F\x00\x41\x00"s, -1, -1, 30, 2, "\x41\x00"s},  // the "?" goes with the header
    {"\xFF\xFE\x41\x00"s, -1, -1, 3, 2, "\x41\x00"s},
    {"\xFE\xFF\x00\x41\x00\x42"s, -1, -1, 4, 2, "\x41\x00\x42\x00"s},
    {"\xEF\xBB\xBF" + kUtf8, -1, -1, 1, 1, kUtf8},
    {"HB\x61\x00"s, -1, -1, 20, 2, "\x61\x00"s},
    {kGbk, -1, -1, 0, 0, kGbk},
    {"HB", -1, -1, 20, 2, ""},
    {"\xFF\xFE", -1, -1, 3, 2, ""},
    {"\xFF", -1, -1, 0, 0, "\xFF"},
    {"", -1, -1, 0, 0, ""},
    // Given kinds.
    {"\xFE\xFF\x00\x41\x00\x42"s, 4, -1, 4, 2, "\x41\x00\x42\x00"s},
    {"\xFE\xFF\x00\x41\x00"s, 4, -1, 4, 2, "\x41\x00\x00"s},  // odd last byte stays
    {"\xFF\xFE\x41\x00"s, 3, 0, 3, 2, "\xFF\xFE\x41\x00"s},   // caller's header length wins
    {"abcdef", 0, 2, 0, 0, "cdef"},
    {"abc", 2, -1, 2, 1, "abc"},
    {"\xFF\xFE"
     "0000000002"
     "\x0D\x00\x0A\x00"
     "\x61\x00"s,
     11, -1, 11, 2, "\x61\x00"s},
    {"\xFF\xFE"
     "00000"s,
     11, -1, 11, 2, ""},            // shorter than its header
    {"abcd", 7, -1, 7, 2, "abcd"},  // unknown kind: no header, UTF-16
};

// Loads every case into a text whose file name is stale, as load does it,
// and checks what the text then holds.
template <typename Load>
void CheckLoadCases(Load load) {
  for (const LoadCase& c : kLoadCases) {
    EncodedText text;
    // Loading from memory has no file behind it, so it must clear a name left from before.
    text.FileName = "stale";
    EXPECT_EQ(load(text, c), 1);
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(text.Kind, c.loadedKind);
    EXPECT_EQ(text.Encoding, c.encoding);
    EXPECT_EQ(text.View(), c.content);
    EXPECT_EQ(text.FileName, "");
    ExpectTwoZerosAfterContent(text);
  }
}

TEST(EncodedTextTest, LoadBytesTable) {
  CheckLoadCases([](EncodedText& text, const LoadCase& c) {
    return text.LoadBytes(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()), c.kind,
                          c.headerLength);
  });
}

// The same cases over bytes the text already holds.
TEST(EncodedTextTest, LoadHeldTable) {
  CheckLoadCases([](EncodedText& text, const LoadCase& c) {
    text.Append(c.bytes);
    return text.LoadHeld(c.kind, c.headerLength);
  });
}

// Does not go through CheckLoadCases, which expects an empty FileName: a file load records its
// path instead. Each case overwrites the same file.
TEST(EncodedTextTest, LoadFileTable) {
  test::TempDir dir;
  for (const LoadCase& c : kLoadCases) {
    const std::string path = dir / "chapter.txt";
    test::WriteFileBytes(path, c.bytes);
    EncodedText text;
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(text.LoadFile(path, c.kind, c.headerLength), 1);
    EXPECT_EQ(text.Kind, c.loadedKind);
    EXPECT_EQ(text.Encoding, c.encoding);
    EXPECT_EQ(text.View(), c.content);
    EXPECT_EQ(text.FileName, path);
    ExpectTwoZerosAfterContent(text);
  }
}

TEST(EncodedTextTest, LoadFileReplacesEarlierContent) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "a.txt", "first, longer content");
  test::WriteFileBytes(dir / "b.txt", "second");
  EncodedText text;
  ASSERT_EQ(text.LoadFile(dir / "a.txt", 0, 0), 1);
  ASSERT_EQ(text.LoadFile(dir / "b.txt", 0, 0), 1);
  EXPECT_EQ(text.View(), "second");
  ExpectTwoZerosAfterContent(text);
}

TEST(EncodedTextTest, LoadFileOfALargeFileKeepsEveryByte) {
  test::TempDir dir;
  std::string big;
  // The pattern repeats every 23 bytes, which divides no power of two, so a block of such a size
  // lost or read twice would shift the letters.
  for (int i = 0; i < 200000; ++i) big += static_cast<char>('a' + i % 23);
  test::WriteFileBytes(dir / "big.txt", big);
  EncodedText text;
  ASSERT_EQ(text.LoadFile(dir / "big.txt", -1, -1), 1);
  EXPECT_EQ(text.View(), big);
}

TEST(EncodedTextTest, MissingFileIsReported) {
  test::TempDir dir;
  const std::string missing = dir / "missing.txt";
  for (int kind : {-1, 0, 3}) {
    EncodedText text;
    EXPECT_EQ(text.LoadFile(missing, kind, -1), 0) << "kind " << kind;
  }
  EncodedText text;
  text.Encoding = 2;
  EXPECT_EQ(text.DetectFileKind(missing), -1);
  EXPECT_EQ(text.Encoding, -1);
  EXPECT_EQ(text.DetectFileKind(dir.Path()), -1) << "a directory cannot be read";
}

TEST(EncodedTextTest, DetectFileKindPadsShortFilesWithZeros) {
  struct Case {
    std::string bytes;
    int kind;
    int encoding;
  };
  // Detection looks at four bytes, and a shorter file is filled up with 0: FF FE alone becomes FF
  // FE 00 00, which is kind 3. An empty file can be read, so it gives kind 0 and not the -1 of a
  // missing one.
  const Case cases[] = {
      {"HB", 20, 2},
      {"\xFF\xFE", 3, 2},
      {"\xFF\xFE\x3F", 30, 2},  // the padding supplies the 00
      {"\xFF\xFE\x3F\x00"s, 30, 2},
      {"\xFE\xFF", 4, 2},
      {"\xEF\xBB\xBF", 1, 1},
      {"\xEF\xBB", 0, 0},
      {"H", 0, 0},
      {"", 0, 0},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    test::WriteFileBytes(dir / "short.txt", c.bytes);
    EncodedText text;
    text.Encoding = -1;
    EXPECT_EQ(text.DetectFileKind(dir / "short.txt"), c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(text.Encoding, c.encoding) << testing::PrintToString(c.bytes);
  }
}

// ---------------------------------------------------------------------------
// Editing

TEST(EncodedTextTest, AppendInsertAndClear) {
  EncodedText text;
  text.Append("cd");
  text.Insert(0, "ab", 2);
  text.Insert(2, "XY", 2);
  text.Insert(6, "!", 1);
  EXPECT_EQ(text.View(), "abXYcd!");
  ExpectTwoZerosAfterContent(text);

  text.Clear();
  EXPECT_EQ(text.Size(), 0);
  ExpectTwoZerosAfterContent(text);
}

TEST(EncodedTextTest, CapacityGrowsInKibStepsWithRoomForTwoZeros) {
  struct Case {
    std::int32_t first;
    std::int32_t second;
    std::int32_t capacity;
  };
  // Capacity is n + 2 rounded up to a multiple of 1024: 1022 needs 1024, while 1023 needs 1025 and
  // gets 2048. Memory is given back only when the block is large and the new need is below 262144;
  // 262141 + 2 is just below, 262142 + 2 is not.
  const Case cases[] = {
      {0, 0, 1024},
      {1022, 1022, 1024},
      {1023, 1023, 2048},
      {2046, 2046, 2048},
      {2047, 2047, 3072},
      {3000, 10, 3072},          // small buffers never shrink
      {400000, 10, 400384},      // nor do buffers up to 512 KiB
      {600000, 262141, 262144},  // n + 2 below 256 KiB: given back
      {600000, 262142, 600064},  // n + 2 at 256 KiB: kept
  };
  for (const Case& c : cases) {
    EncodedText text;
    text.Resize(c.first);
    text.Resize(c.second);
    EXPECT_EQ(text.Capacity(), c.capacity) << c.first << " then " << c.second;
    EXPECT_EQ(text.Size(), c.second);
    ExpectTwoZerosAfterContent(text);
  }
}

// ---------------------------------------------------------------------------
// ToUtf8

TEST(EncodedTextTest, ToUtf8ByEncoding) {
  struct Case {
    int encoding;
    int byteTextCodePage;
    std::string content;
    std::string utf8;
  };
  // The code page matters for encoding 0: the same two characters come from GBK under 936 and from
  // Big5 under 950. An encoding outside 0 to 2 gives an empty buffer, not null.
  const Case cases[] = {
      {0, 936,
       "ab\x00"
       "cd"s,
       "ab"},
      {0, 936, kGbk, kUtf8},
      {0, 950, "\xA4\xA4\xA4\xE5", kUtf8},  // 中文 in Big5
      {0, 936, "a\x81", "a?"},              // a first byte without its second
      {1, 936, kUtf8, kUtf8},
      {1, 936,
       "a\x00"
       "b"s,
       "a"},
      {1, 936, "a\xC3", "a?"},  // cut UTF-8
      {2, 936, kUtf16, kUtf8},
      {2, 936,
       kUtf16 + "\x00\x00"
                "\x61\x00"s,
       kUtf8},                         // stops at the 0 unit
      {2, 936, "\x61\x00\x62"s, "a"},  // odd trailing byte ignored
      {-1, 936, "abc", ""},
      {3, 936, "abc", ""},
  };
  for (const Case& c : cases) {
    EncodedText text;
    // Kind 0 with header length 0 keeps the bytes as they are. Encoding has to be set after this
    // call, since loading sets it to 0 itself.
    text.LoadBytes(c.content.data(), static_cast<std::int32_t>(c.content.size()), 0, 0);
    text.Encoding = c.encoding;
    const std::unique_ptr<TextBuffer> utf8 = text.ToUtf8(c.byteTextCodePage);
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(utf8->View(), c.utf8)
        << "encoding " << c.encoding << " " << testing::PrintToString(c.content);
  }
}

TEST(EncodedTextTest, ToUtf8OfAnEmptyTextIsEmpty) {
  EncodedText text;
  const std::unique_ptr<TextBuffer> utf8 = text.ToUtf8(936);
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(utf8->Length(), 0);
}

// ---------------------------------------------------------------------------
// WriteToFile

TEST(EncodedTextTest, WriteToFileAddsTheMarkOnlyForUtf16) {
  struct Case {
    int kind;
    int encoding;
    bool withBom;
    std::string file;
  };
  // With withBom set, Kind 3 or Encoding 2 alone is enough for the mark; the row for kind 1 shows
  // that UTF-8 gets none. The body goes out as held, without conversion.
  const Case cases[] = {
      {3, 2, true,
       "\xFF\xFE"
       "a\x00"s},
      {0, 2, true,
       "\xFF\xFE"
       "a\x00"s},  // by Encoding
      {3, 0, true,
       "\xFF\xFE"
       "a\x00"s},  // by Kind
      {3, 2, false, "a\x00"s},
      {0, 0, true, "a\x00"s},
      {1, 1, true, "a\x00"s},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    EncodedText text;
    text.Append("a\x00"s);
    text.Kind = c.kind;
    text.Encoding = c.encoding;
    const std::string path = dir / "out.txt";
    EXPECT_EQ(text.WriteToFile(path, c.withBom), 1);
    EXPECT_EQ(test::ReadFileBytes(path), c.file)
        << "kind " << c.kind << " encoding " << c.encoding << " bom " << c.withBom;
  }
}

TEST(EncodedTextTest, WriteToFileTruncatesAnOlderFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "out.txt", "an older and longer file");
  EncodedText text;
  text.Append("new");
  EXPECT_EQ(text.WriteToFile(dir / "out.txt", false), 1);
  EXPECT_EQ(test::ReadFileBytes(dir / "out.txt"), "new");
}

TEST(EncodedTextTest, WriteToFileWithoutUsablePathReturnsZero) {
  test::TempDir dir;
  EncodedText text;
  text.Append("abc");
  EXPECT_EQ(text.WriteToFile("", true), 0);
  EXPECT_EQ(text.WriteToFile(dir / "no/such/folder/out.txt", true), 0);
}

}  // namespace
}  // namespace velisto

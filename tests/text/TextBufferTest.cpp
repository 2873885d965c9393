/*
 * Checks the growable UTF-8 text buffer: how it encodes itself into each file kind, how the append
 * calls treat zeros and nulls, and how storage grows and shrinks. Encode builds a separate
 * EncodedText from a mark, the caller's optional header and the converted body, and SaveEncoded
 * puts those bytes into a file; an unknown kind gives null from the first and 0 from the second.
 * Content is measured by Length(), so it may hold 0 bytes, and one more 0 follows it once storage
 * exists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/TempDir.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

void ExpectZeroAfterContent(const TextBuffer& text) {
  ASSERT_NE(text.Data(), nullptr);
  EXPECT_EQ(text.Data()[text.Length()], 0);
}

std::string Encoded(TextBuffer& text, int kind, const std::string& header = "") {
  std::unique_ptr<EncodedText> out = text.Encode(kind, 0, header.empty() ? nullptr : header.data(),
                                                 static_cast<int>(header.size()));
  if (!out) return "<none>";
  return std::string(out->View());
}

// ---------------------------------------------------------------------------
// Encode

TEST(TextBufferEncodeTest, EveryKnownKindOfAscii) {
  // Kind 11 carries the body size as ten digits: three letters take 2 bytes each, hence 6.
  // Literals are split after \xBF because a, b and c are hex digits and would be drawn into the
  // escape; \0 needs no split before a letter, as octal escapes take digits only.
  const struct {
    int kind;
    std::string bytes;
  } cases[] = {
      {0, "abc"},
      {1,
       "\xEF\xBB\xBF"
       "abc"},
      {2, "abc"},
      {3,
       "\xFF\xFE"
       "a\0b\0c\0"s},
      {4,
       "\xFE\xFF"
       "\0a\0b\0c"s},
      {10,
       "\xFF\xFE"
       "a\0b\0c\0"s},
      {11,
       "\xFF\xFE"
       "0000000006"
       "\x0D\x00\x0A\x00"
       "a\0b\0c\0"s},
      {20,
       "HB"
       "a\0b\0c\0"s},
  };
  for (const auto& c : cases) {
    TextBuffer text;
    text.Assign("abc");
    EXPECT_EQ(Encoded(text, c.kind), c.bytes) << "kind " << c.kind;
    EXPECT_EQ(text.View(), "abc") << "encoding changed the buffer";
  }
}

TEST(TextBufferEncodeTest, EveryKnownKindOfChinese) {
  // 中文: GBK D6D0 CEC4, U+4E2D U+6587.
  const struct {
    int kind;
    std::string bytes;
  } cases[] = {
      {0, "\xD6\xD0\xCE\xC4"},
      {1,
       "\xEF\xBB\xBF"
       "\xE4\xB8\xAD\xE6\x96\x87"},
      {2, "\xE4\xB8\xAD\xE6\x96\x87"},
      {3, "\xFF\xFE\x2D\x4E\x87\x65"},
      {4, "\xFE\xFF\x4E\x2D\x65\x87"},
      {10, "\xFF\xFE\x2D\x4E\x87\x65"},
      {11,
       "\xFF\xFE"
       "0000000004"
       "\x0D\x00\x0A\x00"
       "\x2D\x4E\x87\x65"s},
      {20, "HB\x2D\x4E\x87\x65"},
  };
  for (const auto& c : cases) {
    TextBuffer text;
    // The literal has to reach the buffer as UTF-8, so the expected bytes hold only where the
    // compiler encodes string literals that way.
    text.Assign("中文");
    EXPECT_EQ(Encoded(text, c.kind), c.bytes) << "kind " << c.kind;
  }
}

TEST(TextBufferEncodeTest, TheAnsiKindIsWrittenInTheCodePageGiven) {
  TextBuffer text;
  text.Assign("中文 a\xFF");
  // FF cannot occur in UTF-8, so it comes out as "?". The unnamed result lives until the end of
  // the full expression, long enough for its view to be compared.
  EXPECT_EQ(text.Encode(0, 950)->View(), "\xA4\xA4\xA4\xE5 a?") << "Big5; bad UTF-8 as ?";
  text.Assign("中\xEA\xB0\x80");  // 가, which GBK lacks
  EXPECT_EQ(text.Encode(0, 936)->View(), "\xD6\xD0?");
}

TEST(TextBufferEncodeTest, LengthHeaderCountsBodyBytes) {
  TextBuffer text;
  // 617 letters give 1234 bytes of UTF-16; the four different digits show that the number counts
  // bytes, not characters, in decimal with leading zeros. The 16 header bytes are left out of it.
  text.Assign(std::string(617, 'x'));
  const std::string out = Encoded(text, 11);
  ASSERT_EQ(out.size(), 16u + 1234u);
  EXPECT_EQ(out.substr(2, 10), "0000001234");
}

TEST(TextBufferEncodeTest, CallersHeaderFollowsTheMarkForKindsZeroToThree) {
  // The header goes in byte for byte: before the UTF-16 text of kind 3 it still takes 3 bytes, not
  // 6. In kind 11 it is dropped, and the count covers just the 4 body bytes.
  const struct {
    int kind;
    std::string bytes;
  } cases[] = {
      {0, "[h]ab"},
      {1,
       "\xEF\xBB\xBF"
       "[h]ab"},
      {2, "[h]ab"},
      {3,
       "\xFF\xFE"
       "[h]a\0b\0"s},
      {4,
       "\xFE\xFF"
       "\0a\0b"s},  // other kinds ignore the header
      {10,
       "\xFF\xFE"
       "a\0b\0"s},
      {11,
       "\xFF\xFE"
       "0000000004"
       "\x0D\x00\x0A\x00"
       "a\0b\0"s},
      {20,
       "HB"
       "a\0b\0"s},
  };
  for (const auto& c : cases) {
    TextBuffer text;
    text.Assign("ab");
    EXPECT_EQ(Encoded(text, c.kind, "[h]"), c.bytes) << "kind " << c.kind;
  }
}

TEST(TextBufferEncodeTest, OnlyKindZeroKeepsEmbeddedZeros) {
  // Kind 0 converts the whole length; the others listed stop at the first 0. Kind 11 shows it in
  // its count too: 4 for "ab", where all five characters would give 10.
  const struct {
    int kind;
    std::string bytes;
  } cases[] = {
      {0, "ab\0cd"s},
      {1,
       "\xEF\xBB\xBF"
       "ab"},
      {3,
       "\xFF\xFE"
       "a\0b\0"s},
      {11,
       "\xFF\xFE"
       "0000000004"
       "\x0D\x00\x0A\x00"
       "a\0b\0"s},
  };
  for (const auto& c : cases) {
    TextBuffer text;
    text.Assign("ab\0cd"s);
    EXPECT_EQ(Encoded(text, c.kind), c.bytes) << "kind " << c.kind;
  }
}

TEST(TextBufferEncodeTest, EmptyBuffer) {
  const struct {
    int kind;
    std::string bytes;
  } cases[] = {
      {0, ""},
      {1, "\xEF\xBB\xBF"},
      {3, "\xFF\xFE"},
      {4, "\xFE\xFF"},
      {11,
       "\xFF\xFE"
       "0000000000"
       "\x0D\x00\x0A\x00"s},
      {20, "HB"},
  };
  for (const auto& c : cases) {
    TextBuffer never;  // no storage at all
    EXPECT_EQ(Encoded(never, c.kind), c.bytes) << "kind " << c.kind;
    TextBuffer cleared;
    cleared.Assign("abc");
    cleared.Clear();
    EXPECT_EQ(Encoded(cleared, c.kind), c.bytes) << "kind " << c.kind;
  }
}

TEST(TextBufferEncodeTest, UnknownKindGivesNothingAndSavesNothing) {
  test::TempDir dir;
  // Kind 30 can be detected when loading but not written, and -1, which asks a load to detect, has
  // no meaning here.
  for (int kind : {-1, 5, 12, 21, 30}) {
    TextBuffer text;
    text.Assign("abc");
    EXPECT_EQ(text.Encode(kind), nullptr) << "kind " << kind;
    const std::string path = dir / ("out" + std::to_string(kind) + ".txt");
    EXPECT_EQ(text.SaveEncoded(path, kind), 0) << "kind " << kind;
  }
}

TEST(TextBufferEncodeTest, SaveEncodedWritesTheEncodedBytes) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "out.txt", "an older, longer file");
  TextBuffer text;
  text.Assign("中文");
  EXPECT_EQ(text.SaveEncoded(dir / "out.txt", 3), 1);
  EXPECT_EQ(test::ReadFileBytes(dir / "out.txt"), "\xFF\xFE\x2D\x4E\x87\x65");

  EXPECT_EQ(text.SaveEncoded(dir / "out.txt", 0, 0, "HD", 2), 1);
  EXPECT_EQ(test::ReadFileBytes(dir / "out.txt"), "HD\xD6\xD0\xCE\xC4");

  EXPECT_EQ(text.SaveEncoded(dir / "missing/out.txt", 0), 0);
}

// ---------------------------------------------------------------------------
// Appending

TEST(TextBufferTest, AppendReturnsTheNewLength) {
  TextBuffer text;
  EXPECT_EQ(text.Append("ab"), 2);
  EXPECT_EQ(text.Append("c\0d"s), 5);
  EXPECT_EQ(text.Append(nullptr, 0), 5);
  EXPECT_EQ(text.View(), "abc\0d"s);
  ExpectZeroAfterContent(text);
}

TEST(TextBufferTest, AppendStringStopsAtTheTerminator) {
  TextBuffer text;
  text.AppendString(nullptr);
  EXPECT_EQ(text.Length(), 0);
  text.AppendString("ab\0cd");
  text.AppendString("");
  text.AppendString("e");
  EXPECT_EQ(text.View(), "abe");
  ExpectZeroAfterContent(text);
}

TEST(TextBufferTest, AppendFormatAppendsAtMost2047Characters) {
  const struct {
    std::size_t produced;
    std::size_t appended;
  } cases[] = {{0, 0}, {10, 10}, {2047, 2047}, {2048, 2047}, {3000, 2047}};
  for (const auto& c : cases) {
    std::string produced;
    for (std::size_t i = 0; i < c.produced; ++i) produced += static_cast<char>('a' + i % 26);
    TextBuffer text;
    // The prefix shows that the limit applies to one call's output and not to the total: 2047
    // characters after ">" leave 2048 in the buffer.
    text.Assign(">");
    text.AppendFormat("%s", produced.c_str());
    EXPECT_EQ(text.View(), ">" + produced.substr(0, c.appended)) << c.produced << " produced";
    ExpectZeroAfterContent(text);
  }
}

TEST(TextBufferTest, AppendFormatFormats) {
  TextBuffer text;
  text.AppendFormat("%d-%s-%03X", 12, "ab", 0x2a);
  text.AppendFormat("|%c", 'z');
  EXPECT_EQ(text.View(), "12-ab-02A|z");
}

TEST(TextBufferTest, AppendWideConvertsToTheCodePage) {
  const struct {
    std::u16string wide;
    int codePage;
    std::string bytes;
  } cases[] = {
      {u"\u4E2D\u6587", 936, "\xD6\xD0\xCE\xC4"},
      {u"\u4E2D\u6587", 950, "\xA4\xA4\xA4\xE5"},
      {u"\u4E2D\u6587", 65001, "\xE4\xB8\xAD\xE6\x96\x87"},
      {u"ab\0cd"s, 936, "ab"},
      {u"", 936, ""},
  };
  for (const auto& c : cases) {
    TextBuffer text;
    text.Assign("<");
    text.AppendWide(c.wide.c_str(), c.codePage);
    EXPECT_EQ(text.View(), "<" + c.bytes) << "code page " << c.codePage;
  }
  TextBuffer text;
  text.AppendWide(nullptr, 936);
  EXPECT_EQ(text.Length(), 0);
}

// ---------------------------------------------------------------------------
// Bytes by position

TEST(TextBufferTest, SetAtBeyondTheLengthGrowsTheBuffer) {
  TextBuffer text;
  text.Assign("abc");
  text.SetAt(1, 'X');
  EXPECT_EQ(text.View(), "aXc");

  text.SetAt(3, 'd');
  EXPECT_EQ(text.View(), "aXcd");

  // Position 7 makes the length 8. Bytes 4 to 6 lie between the old end and the new one; the
  // checks leave their value open.
  text.SetAt(7, 'Z');
  EXPECT_EQ(text.Length(), 8);
  EXPECT_EQ(text.View().substr(0, 4), "aXcd");
  EXPECT_EQ(text.At(7), 'Z');
  ExpectZeroAfterContent(text);

  TextBuffer empty;
  empty.SetAt(0, 'q');
  EXPECT_EQ(empty.View(), "q");
  ExpectZeroAfterContent(empty);
}

TEST(TextBufferTest, AtOutsideTheContentIsZero) {
  TextBuffer text;
  EXPECT_EQ(text.At(0), 0);
  text.Assign("ab");
  const struct {
    std::int32_t pos;
    char byte;
  } cases[] = {{0, 'a'}, {1, 'b'}, {2, 0}, {100, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(text.At(c.pos), c.byte) << "pos " << c.pos;
}

// ---------------------------------------------------------------------------
// Storage

TEST(TextBufferTest, CapacityGrowsInKibStepsWithRoomForTheZero) {
  // Capacity is n + 1 rounded up to a multiple of 1024, where EncodedText needs n + 2: 1023 fits
  // in 1024, but 1024 needs 2048. Shrinking takes a block above 524288 and a new need below
  // 262144, so 262142 + 1 gives memory back and 262143 + 1 does not.
  const struct {
    std::int32_t first;
    std::int32_t second;
    std::int32_t capacity;
  } cases[] = {
      {0, 0, 1024},
      {1023, 1023, 1024},
      {1024, 1024, 2048},
      {2047, 2047, 2048},
      {2048, 2048, 3072},
      {3000, 10, 3072},          // small buffers never shrink
      {524287, 10, 524288},      // nor does one of exactly 512 KiB
      {600000, 262142, 262144},  // n + 1 below 256 KiB: given back
      {600000, 262143, 600064},  // n + 1 at 256 KiB: kept
  };
  for (const auto& c : cases) {
    TextBuffer text;
    text.Resize(c.first);
    text.Resize(c.second);
    EXPECT_EQ(text.Capacity(), c.capacity) << c.first << " then " << c.second;
    EXPECT_EQ(text.Length(), c.second);
    ExpectZeroAfterContent(text);
  }
}

TEST(TextBufferTest, ResizeKeepsTheLeadingBytes) {
  TextBuffer text;
  std::string content(700000, 'x');
  content.replace(0, 5, "head!");
  text.Assign(content);
  // Only 4 bytes are needed now, yet the capacity falls to 262144 and not to 1024: a shrink goes
  // down to 256 KiB, not to the rounded need.
  text.Resize(3);  // shrinks the storage
  EXPECT_EQ(text.Capacity(), 262144);
  EXPECT_EQ(text.View(), "hea");
  text.Resize(5);
  EXPECT_EQ(text.View().substr(0, 3), "hea");
  ExpectZeroAfterContent(text);
}

TEST(TextBufferTest, ClearKeepsStorageAndEndsTheText) {
  TextBuffer never;
  never.Clear();
  // Clearing a buffer without storage allocates none, so Data() stays null and there is no closing
  // 0 to check.
  EXPECT_EQ(never.Data(), nullptr);
  EXPECT_EQ(never.Length(), 0);

  TextBuffer text;
  text.Assign("abc");
  text.Clear();
  EXPECT_EQ(text.Length(), 0);
  EXPECT_EQ(text.Capacity(), 1024);
  ExpectZeroAfterContent(text);
}

}  // namespace
}  // namespace velisto

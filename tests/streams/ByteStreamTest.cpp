/*
 * Checks the behaviour that file and memory streams share and the points where they differ. The
 * calls go through the ByteStream interface where both must agree, as in ExpectNotOpen, and to the
 * concrete classes for growth and ownership. A memory stream has no buffer to work on until Create
 * is called or a caller's block is passed in, and which of the two it was decides whether Close
 * frees anything. A small subclass at the end isolates the base class's own PutByte.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "streams/ByteStream.h"
#include "streams/FileByteStream.h"
#include "streams/MemoryByteStream.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

// A memory stream made the way output streams are made: (null, 0), then Create.
struct GrowableStream {
  // EXPECT is used because the ASSERT macros return from the enclosing function in a way that a
  // constructor does not allow.
  GrowableStream() { EXPECT_TRUE(stream.Create()); }
  MemoryByteStream stream;
};

std::string Bytes(const MemoryByteStream& s, std::int32_t from, std::int32_t n) {
  return std::string(reinterpret_cast<const char*>(s.Data()) + from, static_cast<size_t>(n));
}

void WriteText(ByteStream& s, const std::string& text) {
  ASSERT_EQ(s.Write(text.data(), 1, static_cast<std::uint32_t>(text.size())), text.size());
}

// ---------------------------------------------------------------------------
// Streams that are not open

struct NotOpenAnswers {
  std::int32_t tell;
};

// The one answer that differs between the classes is Tell. GetError is -1 here, which keeps a
// stream that is not open apart from the 0 and 1 seen on open ones, and Close succeeds although
// there is nothing to close.
void ExpectNotOpen(ByteStream& s, const NotOpenAnswers& expected) {
  char byte = 'x';
  char dest[4] = {};
  EXPECT_EQ(s.Tell(), expected.tell);
  EXPECT_EQ(s.GetLength(), -1);
  EXPECT_TRUE(s.IsEof());
  EXPECT_EQ(s.GetError(), -1);
  EXPECT_EQ(s.GetByte(), -1);
  EXPECT_EQ(s.Read(dest, 1, 4), 0u);
  EXPECT_EQ(s.Write(&byte, 1, 1), 0u);
  EXPECT_FALSE(s.PutByte('x'));
  EXPECT_FALSE(s.Seek(0, ByteStream::kSeekSet));
  EXPECT_FALSE(s.Flush());
  EXPECT_TRUE(s.Close());
}

TEST(ByteStreamNotOpenTest, FileStreamWithoutFileAnswersTellZero) {
  FileByteStream never;
  ExpectNotOpen(never, {.tell = 0});

  test::TempDir dir;
  FileByteStream failed;
  // The parent folder does not exist, so the open fails, and the object must then answer exactly
  // like one that was never opened.
  EXPECT_FALSE(failed.Open(dir / "missing/folder/file.bin", "rb"));
  EXPECT_FALSE(failed.IsOpen());
  ExpectNotOpen(failed, {.tell = 0});
}

TEST(ByteStreamNotOpenTest, MemoryStreamWithoutBufferAnswersTellMinusOne) {
  MemoryByteStream never(nullptr, 0);
  ExpectNotOpen(never, {.tell = -1});

  MemoryByteStream closed;
  ASSERT_TRUE(closed.Create());
  WriteText(closed, "abc");
  EXPECT_TRUE(closed.Close());
  EXPECT_EQ(closed.Data(), nullptr);
  ExpectNotOpen(closed, {.tell = -1});
}

// ---------------------------------------------------------------------------
// MemoryByteStream: creation and growth

TEST(MemoryByteStreamTest, CreateOpensAnEmptyStreamOnlyOnce) {
  MemoryByteStream s(nullptr, 0);
  const char byte = 'a';
  EXPECT_EQ(s.Write(&byte, 1, 1), 0u);

  ASSERT_TRUE(s.Create());
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.Tell(), 0);
  // Create makes the stream open without reserving memory; the first block comes with the first
  // write.
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_TRUE(s.Flush());
  WriteText(s, "abc");

  const std::uint8_t* data = s.Data();
  EXPECT_FALSE(s.Create());
  EXPECT_EQ(s.Data(), data);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.Tell(), 3);
  EXPECT_EQ(Bytes(s, 0, 3), "abc");
}

TEST(MemoryByteStreamTest, SuccessiveWritesGrowIn4096ByteSteps) {
  struct Step {
    std::uint32_t write;
    std::int32_t size;
    std::int32_t capacity;
  };
  // A write that fits leaves the capacity alone, so 10 + 4086 bytes fill 4096 exactly. When it
  // does not fit, the new capacity is (need / 4096 + 1) * 4096 with integer division: 4097 gives
  // 8192, and 16384 gives 20480, one block more than needed.
  const Step steps[] = {
      {10, 10, 4096},  {4086, 4096, 4096},  // fills the block exactly
      {1, 4097, 8192}, {4095, 8192, 8192}, {8192, 16384, 20480},
  };
  GrowableStream g;
  MemoryByteStream& s = g.stream;
  std::string written;
  for (const Step& step : steps) {
    // Each chunk gets its own letter, here A, K, O, P and C, so bytes lost or misplaced by a move
    // to a larger buffer show up in the final comparison.
    const std::string chunk(step.write, static_cast<char>('A' + written.size() % 26));
    WriteText(s, chunk);
    written += chunk;
    EXPECT_EQ(s.GetLength(), step.size) << "after writing " << step.write;
    EXPECT_EQ(s.Tell(), step.size);
    EXPECT_EQ(s.Capacity(), step.capacity) << "after writing " << step.write;
  }
  EXPECT_EQ(Bytes(s, 0, s.GetLength()), written);
}

TEST(MemoryByteStreamTest, CapacityOfASingleWriteIsAlwaysAboveTheNeed) {
  struct Case {
    std::uint32_t size;
    std::uint32_t count;
    std::int32_t capacity;
  };
  // On an empty stream the same rule leaves at least one byte spare: 4095 bytes fit into 4096, but
  // 4096 bytes need 8192, whether written as 4096 items of one byte or as one item of 4096. 4 x
  // 2048 is 8192 bytes and gives 12288.
  const Case cases[] = {
      {1, 1, 4096},    {1, 4095, 4096},  {1, 4096, 8192}, {4096, 1, 8192},
      {1, 4097, 8192}, {4, 2048, 12288}, {1, 8191, 8192},
  };
  for (const Case& c : cases) {
    GrowableStream g;
    const std::vector<char> data(std::size_t{c.size} * c.count, 'x');
    EXPECT_EQ(g.stream.Write(data.data(), c.size, c.count), c.count);
    EXPECT_EQ(g.stream.Capacity(), c.capacity) << c.size << " x " << c.count;
    EXPECT_EQ(g.stream.GetLength(), static_cast<std::int32_t>(data.size()));
  }
}

TEST(MemoryByteStreamTest, PutByteGrowsAndOverwrites) {
  GrowableStream g;
  MemoryByteStream& s = g.stream;
  EXPECT_TRUE(s.PutByte('a'));
  EXPECT_EQ(s.Capacity(), 4096);
  WriteText(s, "bcdef");
  ASSERT_TRUE(s.Seek(2, ByteStream::kSeekSet));
  EXPECT_TRUE(s.PutByte('X'));
  EXPECT_EQ(s.Tell(), 3);
  EXPECT_EQ(s.GetLength(), 6);  // overwriting does not extend
  EXPECT_EQ(Bytes(s, 0, 6), "abXdef");

  // The position stood at 3, so without this seek the loop would overwrite old bytes first. From
  // the end, 6 + 4096 gives length 4102, which needs a second block.
  ASSERT_TRUE(s.Seek(0, ByteStream::kSeekEnd));
  for (int i = 0; i < 4096; ++i) ASSERT_TRUE(s.PutByte(static_cast<std::uint8_t>(i)));
  EXPECT_EQ(s.GetLength(), 4102);
  EXPECT_EQ(s.Capacity(), 8192);
  EXPECT_EQ(Bytes(s, 0, 6), "abXdef");
  EXPECT_EQ(s.Data()[6 + 300], static_cast<std::uint8_t>(300));
}

TEST(MemoryByteStreamTest, ZeroSizedOrNullWritesDoNothing) {
  GrowableStream g;
  MemoryByteStream& s = g.stream;
  const char text[] = "abc";
  EXPECT_EQ(s.Write(nullptr, 1, 3), 0u);
  EXPECT_EQ(s.Write(text, 0, 3), 0u);
  EXPECT_EQ(s.Write(text, 3, 0), 0u);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.Tell(), 0);
  EXPECT_EQ(s.Write(text, 3, 1), 1u);  // returns items, not bytes
  EXPECT_EQ(s.GetLength(), 3);
}

// ---------------------------------------------------------------------------
// MemoryByteStream: positioning and reading

TEST(MemoryByteStreamTest, SeekTable) {
  struct Case {
    std::int32_t offset;
    int origin;
    bool result;
    std::int32_t position;
  };
  // Each case starts from 20 bytes with the position at 10.
  const Case cases[] = {
      {3, ByteStream::kSeekSet, true, 3},
      {-5, ByteStream::kSeekSet, true, 0},  // clamped, still succeeds
      {-3, ByteStream::kSeekCur, true, 7},
      {5, ByteStream::kSeekCur, true, 15},
      {-100, ByteStream::kSeekCur, true, 0},
      {-5, ByteStream::kSeekEnd, true, 15},
      {100, ByteStream::kSeekEnd, true, 120},  // no upper clamp
      {0, 3, false, 10},
      {4, -1, false, 10},
  };
  for (const Case& c : cases) {
    GrowableStream g;
    WriteText(g.stream, std::string(20, 'z'));
    ASSERT_TRUE(g.stream.Seek(10, ByteStream::kSeekSet));
    EXPECT_EQ(g.stream.Seek(c.offset, c.origin), c.result)
        << "offset " << c.offset << " origin " << c.origin;
    // A refused origin leaves the position at 10. Clamping works at zero alone: 10 - 100 becomes
    // 0, while 20 + 100 stays 120.
    EXPECT_EQ(g.stream.Tell(), c.position) << "offset " << c.offset << " origin " << c.origin;
  }
}

TEST(MemoryByteStreamTest, PastTheEndReadsNothingUntilAWriteExtendsTheSize) {
  GrowableStream g;
  MemoryByteStream& s = g.stream;
  WriteText(s, "0123456789");
  ASSERT_TRUE(s.Seek(s.GetLength() + 100, ByteStream::kSeekSet));
  EXPECT_TRUE(s.IsEof());
  // GetError is 1 while the position lies beyond the length. Standing exactly at the end is no
  // error, as the 0 in the GetByte test shows.
  EXPECT_EQ(s.GetError(), 1);
  char dest[4] = {};
  EXPECT_EQ(s.Read(dest, 1, 4), 0u);
  EXPECT_EQ(s.GetByte(), -1);
  EXPECT_EQ(s.Tell(), 110);
  EXPECT_EQ(s.GetLength(), 10);

  WriteText(s, "X");
  EXPECT_EQ(s.GetLength(), 111);
  EXPECT_EQ(s.GetError(), 0);
  EXPECT_EQ(Bytes(s, 0, 10), "0123456789");
  EXPECT_EQ(s.Data()[110], 'X');
}

TEST(MemoryByteStreamTest, ReadCountsWholeItemsButConsumesTheRest) {
  struct Case {
    // left is how many bytes remain before the read. With 10 left and 3 items of 4 asked for, 10 /
    // 4 gives 2 items, yet all 10 bytes are copied and the position moves by 10. With 3 left the
    // answer is 0 items although 3 bytes were consumed, so 0 does not mean that the position
    // stayed.
    std::int32_t left;
    std::uint32_t size;
    std::uint32_t count;
    std::uint32_t items;
    std::int32_t copied;
  };
  const Case cases[] = {
      {10, 4, 3, 2, 10},  // partial third item copied, not counted
      {12, 4, 3, 3, 12}, {20, 4, 3, 3, 12}, {3, 4, 1, 0, 3},
      {10, 0, 3, 0, 0},  {10, 4, 0, 0, 0},  {0, 1, 1, 0, 0},
  };
  const std::string content = "abcdefghijklmnopqrst";
  for (const Case& c : cases) {
    GrowableStream g;
    WriteText(g.stream, content);
    const std::int32_t start = static_cast<std::int32_t>(content.size()) - c.left;
    ASSERT_TRUE(g.stream.Seek(start, ByteStream::kSeekSet));
    std::string dest(32, '#');
    EXPECT_EQ(g.stream.Read(dest.data(), c.size, c.count), c.items)
        << c.left << " left, " << c.size << " x " << c.count;
    EXPECT_EQ(g.stream.Tell(), start + c.copied);
    EXPECT_EQ(dest.substr(0, c.copied), content.substr(start, c.copied));
    EXPECT_EQ(dest[c.copied], '#') << "copied past the end of the data";
  }
}

TEST(MemoryByteStreamTest, ReadIntoNullDestinationDoesNotMove) {
  GrowableStream g;
  WriteText(g.stream, "abc");
  ASSERT_TRUE(g.stream.Seek(0, ByteStream::kSeekSet));
  EXPECT_EQ(g.stream.Read(nullptr, 1, 3), 0u);
  EXPECT_EQ(g.stream.Tell(), 0);
}

TEST(MemoryByteStreamTest, GetByteReturns255ForAByteAndMinusOneAtTheEnd) {
  const std::uint8_t bytes[] = {0x00, 0xFF, 0x80, 0x7F};
  // The constructor takes a pointer to writable memory, hence the cast. The test must not write to
  // this stream, because changing a const array is undefined behaviour.
  MemoryByteStream s(const_cast<std::uint8_t*>(bytes), sizeof bytes);
  EXPECT_EQ(s.GetByte(), 0);
  EXPECT_EQ(s.GetByte(), 255);
  EXPECT_EQ(s.GetByte(), 128);
  EXPECT_FALSE(s.IsEof());
  EXPECT_EQ(s.GetByte(), 127);
  // IsEof turns true as soon as the last byte is taken, before a read has failed.
  EXPECT_TRUE(s.IsEof());
  EXPECT_EQ(s.GetByte(), -1);
  EXPECT_EQ(s.Tell(), 4);
  EXPECT_EQ(s.GetError(), 0);
}

// ---------------------------------------------------------------------------
// MemoryByteStream: ownership

TEST(MemoryByteStreamTest, DetachedBufferSurvivesCloseAndDestruction) {
  std::uint8_t* detached = nullptr;
  std::int32_t length = 0;
  {
    GrowableStream g;
    WriteText(g.stream, "hello, detached buffer");
    // Detach(true) hands the buffer to the caller, yet the stream keeps pointing at it, so
    // GetLength and Data stay usable and Close leaves it alone.
    detached = g.stream.Detach(true);
    length = g.stream.GetLength();
    EXPECT_EQ(detached, g.stream.Data());
    EXPECT_TRUE(g.stream.Close());
    EXPECT_EQ(g.stream.Data(), detached) << "Close freed a buffer it no longer owns";
  }
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(detached), length), "hello, detached buffer");
  // The new owner has to release the buffer with free, not with delete.
  std::free(detached);
}

TEST(MemoryByteStreamTest, DetachWithoutReleaseKeepsOwnership) {
  GrowableStream g;
  WriteText(g.stream, "abc");
  EXPECT_EQ(g.stream.Detach(false), g.stream.Data());
  EXPECT_TRUE(g.stream.Close());
  EXPECT_EQ(g.stream.Data(), nullptr);
  EXPECT_EQ(g.stream.GetLength(), -1);
}

TEST(MemoryByteStreamTest, CallersBlockIsUsedInPlaceAndNeverFreed) {
  std::array<char, 8> block = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  MemoryByteStream s(block.data(), 8);
  EXPECT_EQ(s.GetLength(), 8);
  EXPECT_EQ(s.Capacity(), 8);
  EXPECT_FALSE(s.Create());

  WriteText(s, "XY");  // within the block: written in place
  EXPECT_EQ(std::string(block.data(), 8), "XYcdefgh");
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(s.GetLength(), 8) << "Close of a caller's block must change nothing";
  EXPECT_EQ(s.GetByte(), 'c');
}

TEST(MemoryByteStreamTest, GrowthMovesACallersBlockIntoOwnMemory) {
  std::array<char, 8> block = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  {
    // A stack block: reallocating or freeing it would abort.
    MemoryByteStream s(block.data(), 8);
    // 8 + 10 bytes no longer fit the caller's 8, so the stream copies the content to a buffer of
    // its own: 18 bytes need one block of 4096.
    ASSERT_TRUE(s.Seek(0, ByteStream::kSeekEnd));
    WriteText(s, "0123456789");
    EXPECT_NE(reinterpret_cast<const char*>(s.Data()), block.data());
    EXPECT_EQ(s.Capacity(), 4096);
    EXPECT_EQ(s.GetLength(), 18);
    EXPECT_EQ(Bytes(s, 0, 18), "abcdefgh0123456789");

    ASSERT_TRUE(s.Seek(0, ByteStream::kSeekSet));
    WriteText(s, "QQ");
    EXPECT_TRUE(s.PutByte('R'));
    EXPECT_EQ(Bytes(s, 0, 4), "QQRd");
  }
  // Checked after the stream is destroyed, so this covers the later writes of QQ and R as well as
  // the destructor.
  EXPECT_EQ(std::string(block.data(), 8), "abcdefgh") << "caller's block changed after the move";
}

// ---------------------------------------------------------------------------
// FileByteStream

class FileByteStreamTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& bytes) {
    const std::string path = dir_ / "data.bin";
    test::WriteFileBytes(path, bytes);
    return path;
  }
  test::TempDir dir_;
};

TEST_F(FileByteStreamTest, WritesWhatIsReadBack) {
  const std::string path = dir_ / "out.bin";
  {
    FileByteStream out;
    ASSERT_TRUE(out.Open(path, "wb"));
    // On a little-endian machine the lowest byte comes first, so 0x64636261 is stored as 61 62 63
    // 64, the letters abcd.
    const std::uint32_t words[] = {0x64636261, 0x68676665};
    EXPECT_EQ(out.Write(words, 4, 2), 2u);
    EXPECT_TRUE(out.PutByte(0xFF));
    EXPECT_TRUE(out.PutByte('z'));
    EXPECT_EQ(out.Tell(), 10);
    EXPECT_TRUE(out.Flush());
    EXPECT_TRUE(out.Close());
    EXPECT_FALSE(out.IsOpen());
  }
  EXPECT_EQ(test::ReadFileBytes(path), "abcdefgh\xFFz");
}

TEST_F(FileByteStreamTest, GetLengthLeavesThePositionWhereItWas) {
  FileByteStream in;
  ASSERT_TRUE(in.Open(Make("0123456789"), "rb"));
  ASSERT_TRUE(in.Seek(3, ByteStream::kSeekSet));
  EXPECT_EQ(in.GetLength(), 10);
  EXPECT_EQ(in.Tell(), 3);
  EXPECT_EQ(in.GetByte(), '3');
}

TEST_F(FileByteStreamTest, GetByteReturns255ForAByteAndMinusOneAtTheEnd) {
  FileByteStream in;
  ASSERT_TRUE(in.Open(Make(std::string("\xFF\x00", 2)), "rb"));
  EXPECT_EQ(in.GetByte(), 255);
  EXPECT_EQ(in.GetByte(), 0);
  // Both bytes are taken, yet the end shows up after the next failed read, as in stdio. A memory
  // stream reports it one call earlier.
  EXPECT_FALSE(in.IsEof());
  EXPECT_EQ(in.GetByte(), -1);
  EXPECT_TRUE(in.IsEof());
  EXPECT_EQ(in.GetError(), 0);
}

TEST_F(FileByteStreamTest, SeekOriginsFollowTheStdioOnes) {
  FileByteStream in;
  ASSERT_TRUE(in.Open(Make("0123456789"), "rb"));
  EXPECT_TRUE(in.Seek(-2, ByteStream::kSeekEnd));
  EXPECT_EQ(in.Tell(), 8);
  EXPECT_TRUE(in.Seek(-5, ByteStream::kSeekCur));
  EXPECT_EQ(in.Tell(), 3);
  EXPECT_FALSE(in.Seek(1, 3));
  EXPECT_EQ(in.Tell(), 3);
  char dest[8] = {};
  // Seven bytes are left from position 3, which make 3 whole items of 2 out of the 4 asked for;
  // the odd last byte is not counted.
  EXPECT_EQ(in.Read(dest, 2, 4), 3u);
  EXPECT_EQ(std::string(dest, 6), "345678");
}

// ---------------------------------------------------------------------------
// ByteStream's own PutByte goes through Write

class WriteOnlyStream : public ByteStream {
 public:
  explicit WriteOnlyStream(std::uint32_t answer) : answer_(answer) {}
  std::string written;

  bool Close() override { return true; }
  std::uint32_t Read(void*, std::uint32_t, std::uint32_t) override { return 0; }
  // Records the bytes and then gives the answer set in the constructor, whatever was passed in, so
  // that PutByte can be shown counts that do not match the request. PutByte is not overridden
  // here, which is what makes calls reach the base version.
  std::uint32_t Write(const void* src, std::uint32_t size, std::uint32_t count) override {
    written.append(static_cast<const char*>(src), std::size_t{size} * count);
    return answer_;
  }
  bool Seek(std::int64_t, int) override { return false; }
  std::int64_t Tell() override { return 0; }
  std::int64_t GetLength() override { return 0; }
  bool Flush() override { return true; }
  bool IsEof() override { return true; }
  int GetError() override { return 0; }
  int GetByte() override { return -1; }

 private:
  std::uint32_t answer_;
};

TEST(ByteStreamTest, DefaultPutByteWritesOneByteAndReportsItsCount) {
  // PutByte succeeds just when Write answers exactly 1; the case of 2 rules out a mere check for
  // nonzero. The byte reaches Write once in all three cases.
  const struct {
    std::uint32_t writeAnswer;
    bool result;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    WriteOnlyStream s(c.writeAnswer);
    EXPECT_EQ(s.PutByte(0xAB), c.result) << "Write answered " << c.writeAnswer;
    EXPECT_EQ(s.written, "\xAB");
  }
}

}  // namespace
}  // namespace velisto

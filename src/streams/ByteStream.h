#pragma once

#include <cstdint>

namespace velisto {

// Small binary I/O interface under the e-book readers.
// Sizes and counts of one read or write are unsigned 32-bit; offsets,
// positions and lengths signed 64-bit, so files past 2 GiB are walked right.
// Operations never throw: a stream that is not open answers with the values
// each implementation documents.
class ByteStream {
 public:
  virtual ~ByteStream() = default;

  virtual bool Close() = 0;
  // Returns the number of whole items read.
  virtual std::uint32_t Read(void* dest, std::uint32_t size, std::uint32_t count) = 0;
  // Returns the number of items written.
  virtual std::uint32_t Write(const void* src, std::uint32_t size, std::uint32_t count) = 0;
  // origin: kSeekSet, kSeekCur or kSeekEnd.
  virtual bool Seek(std::int64_t offset, int origin) = 0;
  virtual std::int64_t Tell() = 0;
  virtual std::int64_t GetLength() = 0;
  virtual bool Flush() = 0;
  virtual bool IsEof() = 0;
  virtual int GetError() = 0;
  virtual bool PutByte(std::uint8_t byte);
  // 0..255, or -1 at the end of the data or when not open.
  virtual int GetByte() = 0;

  static constexpr int kSeekSet = 0;
  static constexpr int kSeekCur = 1;
  static constexpr int kSeekEnd = 2;
};

}  // namespace velisto

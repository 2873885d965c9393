#pragma once

#include <cstdint>

#include "streams/ByteStream.h"

namespace velisto {

// A ByteStream over a memory block that grows in 4096-byte steps.
//
// Ownership: the stream frees its buffer only while it owns it. A block handed
// in by the caller is not owned (the caller keeps it alive and frees it) until
// growth has to move it; a block the stream allocated itself is owned until
// Detach(true) hands it over.
class MemoryByteStream : public ByteStream {
 public:
  // buffer null: not open until Create(). Otherwise a stream over the caller's
  // block of size bytes.
  explicit MemoryByteStream(void* buffer = nullptr, std::int32_t size = 0);
  MemoryByteStream(const MemoryByteStream&) = delete;
  MemoryByteStream& operator=(const MemoryByteStream&) = delete;
  ~MemoryByteStream() override;

  // Makes an empty, growable stream; false when a buffer is already present.
  bool Create();
  // Returns the buffer; with release the caller takes it over and frees it
  // with free(); its length is GetLength().
  std::uint8_t* Detach(bool release);

  const std::uint8_t* Data() const { return buffer_; }
  std::int32_t Capacity() const { return capacity_; }

  bool Close() override;
  std::uint32_t Read(void* dest, std::uint32_t size, std::uint32_t count) override;
  std::uint32_t Write(const void* src, std::uint32_t size, std::uint32_t count) override;
  bool Seek(std::int64_t offset, int origin) override;
  std::int64_t Tell() override;  // -1 when not open
  std::int64_t GetLength() override;
  bool Flush() override;
  bool IsEof() override;
  int GetError() override;
  bool PutByte(std::uint8_t byte) override;
  int GetByte() override;

 private:
  // Makes room for `needed` bytes; false (old buffer kept) when that fails.
  bool Reserve(std::int64_t needed);

  std::uint8_t* buffer_;
  std::int32_t size_;
  bool owns_;
  std::int32_t position_ = 0;
  std::int32_t capacity_;
  std::int64_t allocated_;  // bytes behind buffer_, at least capacity_
};

}  // namespace velisto

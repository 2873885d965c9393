#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "streams/ByteStream.h"

namespace velisto {

// A ByteStream over a C stdio file in binary mode.
class FileByteStream : public ByteStream {
 public:
  FileByteStream() = default;
  FileByteStream(const FileByteStream&) = delete;
  FileByteStream& operator=(const FileByteStream&) = delete;
  ~FileByteStream() override;

  // mode is "rb" or "wb"; path is UTF-8. Closes a file opened before.
  // Only a regular file is read: anything else (a FIFO, a device, a folder)
  // is refused at once, with errno EINVAL, rather than waited on.
  bool Open(const std::string& path, const char* mode);
  bool IsOpen() const { return file_ != nullptr; }

  bool Close() override;
  std::uint32_t Read(void* dest, std::uint32_t size, std::uint32_t count) override;
  std::uint32_t Write(const void* src, std::uint32_t size, std::uint32_t count) override;
  bool Seek(std::int64_t offset, int origin) override;
  std::int64_t Tell() override;  // 0 when not open
  std::int64_t GetLength() override;
  bool Flush() override;
  bool IsEof() override;
  int GetError() override;
  bool PutByte(std::uint8_t byte) override;
  int GetByte() override;

 private:
  std::FILE* file_ = nullptr;
  bool owns_ = true;
  bool written_ = false;  // bytes may wait in the write buffer
  // The size of a file opened only for reading, taken once: readers ask for
  // it before every block.
  std::int64_t readLength_ = -1;
  static constexpr std::size_t kReadBufferBytes = 8u << 10;
  // The read buffer given to stdio (which otherwise takes one file block);
  // it outlives the file it serves. Large reads bypass it, so it serves the
  // bytes read one by one between blocks; a walk that skips from block to
  // block refills it at every block, which a small one keeps cheap.
  std::unique_ptr<char[]> readBuffer_;
};

}  // namespace velisto

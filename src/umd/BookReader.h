#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "streams/ByteStream.h"

namespace velisto {

// An e-book reader over a ByteStream: from a file, from the caller's memory,
// or from the caller's stream. The open operations identify the book.
class BookReader {
 public:
  virtual ~BookReader() = default;
  // The caller keeps the stream; the reader does not close or delete it.
  virtual int OpenStream(ByteStream* stream) = 0;
  // The caller keeps the memory alive while the reader is open.
  virtual int OpenMemory(const void* buffer, std::int32_t size) = 0;
  // path is UTF-8.
  virtual int OpenFile(const std::string& path) = 0;
  virtual void Close() = 0;

 protected:
  int valid_ = 0;
  ByteStream* stream_ = nullptr;
  std::unique_ptr<ByteStream> ownedStream_;  // set when the reader made the stream
};

}  // namespace velisto

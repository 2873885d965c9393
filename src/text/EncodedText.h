#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/GrowableBytes.h"
#include "text/TextBuffer.h"

namespace velisto {

// The stored content of one text (a chapter, an index, a manifest): its bytes
// with the encoding they are in and the kind of header its stored form had.
// Two 0 bytes follow the content, so UTF-16 content ends in a 0 unit.
class EncodedText {
 public:
  EncodedText() = default;
  EncodedText(const EncodedText&) = delete;
  EncodedText& operator=(const EncodedText&) = delete;
  virtual ~EncodedText() = default;

  int Encoding = 0;      // TextEncoding
  std::string FileName;  // path or stored name; empty for content from memory
  int Kind = 0;          // TextKind the content was loaded as

  const std::uint8_t* Data() const { return bytes_.Data(); }
  std::uint8_t* Data() { return bytes_.Data(); }
  std::int32_t Size() const { return bytes_.Length(); }
  std::int32_t Capacity() const { return bytes_.Capacity(); }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(Data()), static_cast<size_t>(Size())};
  }

  // kind -1: detect from the first bytes; headerLength -1: the kind's header.
  // A block shorter than its header gives empty content.
  int LoadBytes(const void* bytes, std::int32_t size, int kind, int headerLength);
  // LoadBytes over the bytes this text already holds (written through Resize
  // and Data), without a second copy.
  int LoadHeld(int kind, int headerLength);
  // path is UTF-8. 0 when the file cannot be read or its kind not detected.
  int LoadFile(const std::string& path, int kind, int headerLength);
  // Kind from the file's first bytes (zero-padded); -1 and Encoding -1 when unreadable.
  int DetectFileKind(const std::string& path);

  void Resize(std::int32_t n) { bytes_.Resize(n); }
  void Append(const void* bytes, std::int32_t n) { bytes_.Append(bytes, n); }
  void Append(std::string_view bytes) {
    Append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  void Insert(std::int32_t pos, const void* bytes, std::int32_t n) { bytes_.Insert(pos, bytes, n); }
  void Clear() { bytes_.Clear(); }

  // The content as UTF-8 text, up to its first 0 unit or byte. Content in
  // ANSI is an old book's bytes, in byteTextCodePage (0: the process's).
  // Bytes that decode to no character become "?".
  std::unique_ptr<TextBuffer> ToUtf8(int byteTextCodePage) const;
  // Writes the content, after FF FE when withBom and the content is UTF-16.
  // 1 when the file was written whole, 0 otherwise.
  int WriteToFile(const std::string& path, bool withBom) const;

 private:
  // The kind of the stored bytes (detected when kind is -1) and the length
  // of their header; sets Encoding.
  int KindOf(const std::uint8_t* bytes, std::int32_t size, int kind, int& headerLength);

  GrowableBytes<2> bytes_;
};

}  // namespace velisto

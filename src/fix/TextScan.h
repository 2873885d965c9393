#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/TextBuffer.h"

// How every fix rule walks ANSI text. A byte with its high bit set and a byte
// after it is a double-byte character. A CR or LF with at least two bytes
// after it is a line-break byte and moves together with the byte after it (so
// CR LF is one unit, and a lone LF takes the next byte along); the last two
// bytes of a text are therefore always ordinary characters.
namespace velisto::scan {

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';

inline bool IsBreak(const char* text, std::int32_t length, std::int32_t pos) {
  return (text[pos] == kCR || text[pos] == kLF) && pos + 2 < length;
}

// Bytes of the character unit at pos.
inline std::int32_t UnitLength(const char* text, std::int32_t length, std::int32_t pos) {
  const unsigned char b = static_cast<unsigned char>(text[pos]);
  if ((b & 0x80) && pos + 1 < length) return 2;
  if (IsBreak(text, length, pos)) return 2;
  return 1;
}

// Appends to a TextBuffer, growing it geometrically; Finish() sets the final
// length and terminator.
class TextWriter {
 public:
  explicit TextWriter(TextBuffer& out, std::int32_t expected = 0) : out_(out) {
    out_.Resize(expected > 0 ? expected : 0);
  }
  void Put(char c) {
    Reserve(1);
    out_.Data()[length_++] = c;
  }
  void Put(const char* bytes, std::int32_t n) {
    if (n <= 0) return;
    Reserve(n);
    std::memcpy(out_.Data() + length_, bytes, static_cast<size_t>(n));
    length_ += n;
  }
  void Put(std::string_view bytes) { Put(bytes.data(), static_cast<std::int32_t>(bytes.size())); }
  std::int32_t Length() const { return length_; }
  const char* Data() const { return out_.Data(); }
  void Truncate(std::int32_t length) { length_ = length; }
  void Finish() { out_.Resize(length_); }

 private:
  void Reserve(std::int32_t n) {
    if (length_ + n <= out_.Length()) return;
    const std::int64_t wanted = std::max<std::int64_t>(std::int64_t{out_.Length()} * 2,
                                                       std::int64_t{length_} + n + 256);
    out_.Resize(static_cast<std::int32_t>(std::min<std::int64_t>(wanted, INT32_MAX - 4096)));
  }

  TextBuffer& out_;
  std::int32_t length_ = 0;
};

// Copies the character unit at pos and moves past it.
inline void CopyChar(const char* text, std::int32_t length, std::int32_t& pos, TextWriter& out) {
  const std::int32_t n = UnitLength(text, length, pos);
  out.Put(text + pos, n);
  pos += n;
}

// Copies up to the next line-break byte; withBreaks then copies the run of
// line-break bytes after it, byte by byte.
inline void CopyLine(const char* text, std::int32_t length, std::int32_t& pos, TextWriter& out,
                     bool withBreaks) {
  while (pos < length && !IsBreak(text, length, pos)) CopyChar(text, length, pos, out);
  if (!withBreaks) return;
  while (pos < length && IsBreak(text, length, pos)) out.Put(text[pos++]);
}

}  // namespace velisto::scan

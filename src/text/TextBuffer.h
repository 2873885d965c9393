#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/GrowableBytes.h"

namespace velisto {

class EncodedText;

// Growable, 0-terminated buffer of ANSI text in which all text processing
// happens. Content may hold 0 bytes; operations taking a C string stop at the
// first one.
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  virtual ~TextBuffer() = default;

  const char* Data() const { return reinterpret_cast<const char*>(bytes_.Data()); }
  char* Data() { return reinterpret_cast<char*>(bytes_.Data()); }
  std::int32_t Length() const { return bytes_.Length(); }
  std::int32_t Capacity() const { return bytes_.Capacity(); }
  std::string_view View() const { return {Data(), static_cast<size_t>(Length())}; }

  void Resize(std::int32_t n) { bytes_.Resize(n); }
  void Assign(const void* bytes, std::int32_t n) { bytes_.Assign(bytes, n); }
  void Assign(std::string_view text) {
    Assign(text.data(), static_cast<std::int32_t>(text.size()));
  }
  std::int32_t Append(const void* bytes, std::int32_t n) { return bytes_.Append(bytes, n); }
  std::int32_t Append(std::string_view text) {
    return Append(text.data(), static_cast<std::int32_t>(text.size()));
  }
  void AppendString(const char* s);
  // printf-style; at most 2047 characters of the formatted text per call.
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The UTF-16 string (up to its 0 unit) converted to codePage.
  void AppendWide(const char16_t* wide, int codePage);
  void Clear() { bytes_.Clear(); }
  // Exchanges the texts of the two, without copying either.
  void Swap(TextBuffer& other) noexcept { bytes_.Swap(other.bytes_); }
  // Below the length replaces the byte; at or beyond it first resizes to pos + 1.
  void SetAt(std::int32_t pos, char byte);
  // The byte at pos, or 0 at or beyond the length.
  char At(std::int32_t pos) const;

  // The text as a stored kind, after the kind's byte-order mark or length
  // header and the caller's header; none for an unknown kind.
  std::unique_ptr<EncodedText> Encode(int kind, int ansiCodePage = 0, const void* header = nullptr,
                                      int headerLength = 0);
  // Encode and write to path (UTF-8), creating or replacing the file.
  int SaveEncoded(const std::string& path, int kind, int ansiCodePage = 0,
                  const void* header = nullptr, int headerLength = 0);

 private:
  GrowableBytes<1> bytes_;
};

}  // namespace velisto

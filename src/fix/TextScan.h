#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/Charsets.h"
#include "text/DoubleByte.h"
#include "text/TextBuffer.h"

// How every fix rule walks ANSI text. A double-byte character is one of the
// code page's (see DoubleByte.h): a first byte never takes a CR, an LF or
// any other ASCII byte along as its second.
//
// Line breaks come in the form the text has, which the fixer finds before
// each rule, and the rules write breaks in that form:
// - CR LF (a text holding CR and LF bytes): a CR or LF with at least two
//   bytes after it is a line-break byte, so the last two bytes of a text are
//   always ordinary characters. A line-break CR moves together with an LF
//   after it (CR LF is one unit, even when the LF is the text's last but one
//   byte); a lone CR or LF moves alone, never taking the next character along.
// - LF alone, or CR alone: each is a line break of one byte when a byte
//   follows it, so the text's last byte is always an ordinary character.
namespace velisto::scan {

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';

enum class BreakForm { CrLf, Lf, Cr };

// The form of the text the current rule works on; set by the fixer.
inline thread_local BreakForm tCurrentForm = BreakForm::CrLf;
// Whether the text is held as UTF-8 rather than in a double-byte code page;
// set by the fixer.
inline thread_local bool tUtf8 = false;

// The form a text's line breaks take: LF or CR when it holds only that one.
inline BreakForm FormOf(const char* text, std::int32_t length) {
  const bool cr = std::memchr(text, kCR, static_cast<size_t>(length)) != nullptr;
  const bool lf = std::memchr(text, kLF, static_cast<size_t>(length)) != nullptr;
  if (lf && !cr) return BreakForm::Lf;
  if (cr && !lf) return BreakForm::Cr;
  return BreakForm::CrLf;
}

// Sets the form, and how characters are cut, for the rules run while it lives.
class FormScope {
 public:
  FormScope(BreakForm form, bool utf8) : saved_(tCurrentForm), savedUtf8_(tUtf8) {
    tCurrentForm = form;
    tUtf8 = utf8;
  }
  FormScope(const FormScope&) = delete;
  FormScope& operator=(const FormScope&) = delete;
  ~FormScope() {
    tCurrentForm = saved_;
    tUtf8 = savedUtf8_;
  }

 private:
  BreakForm saved_;
  bool savedUtf8_;
};

// One line break as the rules write it, in the text's form.
inline std::string_view LineBreak() {
  switch (tCurrentForm) {
    case BreakForm::Lf:
      return "\n";
    case BreakForm::Cr:
      return "\r";
    case BreakForm::CrLf:
      break;
  }
  return "\r\n";
}

inline bool IsBreak(const char* text, std::int32_t length, std::int32_t pos) {
  switch (tCurrentForm) {
    case BreakForm::Lf:
      return text[pos] == kLF && pos + 1 < length;
    case BreakForm::Cr:
      return text[pos] == kCR && pos + 1 < length;
    case BreakForm::CrLf:
      break;
  }
  return (text[pos] == kCR || text[pos] == kLF) && pos + 2 < length;
}

// The full-width space (U+3000) as the text holds it.
inline std::string_view FullWidthSpace() { return tUtf8 ? "\xE3\x80\x80" : "\xA1\xA1"; }

// Whether the bytes at pos are mark.
inline bool HasAt(const char* text, std::int32_t length, std::int32_t pos, std::string_view mark) {
  const auto n = static_cast<std::int32_t>(mark.size());
  return pos >= 0 && pos + n <= length && std::memcmp(text + pos, mark.data(), mark.size()) == 0;
}

// Bytes of the character unit at pos.
inline std::int32_t UnitLength(const char* text, std::int32_t length, std::int32_t pos) {
  const unsigned char b = static_cast<unsigned char>(text[pos]);
  if (b >= 0x80) {
    if (tUtf8)
      return static_cast<std::int32_t>(
          Utf8CharacterBytes({text, static_cast<size_t>(length)}, static_cast<size_t>(pos)));
    return pos + 1 < length && IsDoubleByte(b, static_cast<unsigned char>(text[pos + 1])) ? 2 : 1;
  }
  if (tCurrentForm == BreakForm::CrLf && text[pos] == kCR && IsBreak(text, length, pos))
    return text[pos + 1] == kLF ? 2 : 1;
  return 1;
}

// The width of the unit of size bytes at pos as the rules measure lines: the
// bytes it takes in the ANSI code page, also in a text held as UTF-8.
inline std::int32_t UnitWidth(const char* text, std::int32_t pos, std::int32_t size) {
  if (!tUtf8 || size == 1) return size;
  return static_cast<std::int32_t>(
      CodePageByteCount({text + pos, static_cast<size_t>(size)}, kCodePageAnsi));
}

// Line breaks in the run of break bytes from pos to end, each CR LF one.
inline std::int32_t BreaksIn(const char* text, std::int32_t length, std::int32_t pos,
                             std::int32_t end) {
  std::int32_t breaks = 0;
  for (; pos < end; pos += UnitLength(text, length, pos)) ++breaks;
  return breaks;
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
    const std::int64_t wanted =
        std::max<std::int64_t>(std::int64_t{out_.Length()} * 2, std::int64_t{length_} + n + 256);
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
// line breaks after it, unit by unit, so its last CR keeps its LF.
inline void CopyLine(const char* text, std::int32_t length, std::int32_t& pos, TextWriter& out,
                     bool withBreaks) {
  while (pos < length && !IsBreak(text, length, pos)) CopyChar(text, length, pos, out);
  if (!withBreaks) return;
  while (pos < length && IsBreak(text, length, pos)) CopyChar(text, length, pos, out);
}

}  // namespace velisto::scan

#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/Charsets.h"
#include "text/TextBuffer.h"
#include "text/Utf8Characters.h"

// How every fix rule walks a text. Texts are UTF-8: a whole, well-formed
// sequence is one character, and any other byte stands alone (see
// Utf8CharacterBytes), so a CR, an LF or any other ASCII byte is always a
// character of its own.
//
// Line breaks come in the form the text has, which the fixer finds before
// each rule and hands the rule with the text (Lines), and the rules write
// breaks in that form:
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

// The form a text's line breaks take: LF or CR when it holds only that one.
inline BreakForm FormOf(std::string_view text) {
  const bool cr = text.find(kCR) != std::string_view::npos;
  const bool lf = text.find(kLF) != std::string_view::npos;
  if (lf && !cr) return BreakForm::Lf;
  if (cr && !lf) return BreakForm::Cr;
  return BreakForm::CrLf;
}

// One line break as the rules write it in a text of that form.
inline std::string_view LineBreakOf(BreakForm form) {
  switch (form) {
    case BreakForm::Lf:
      return "\n";
    case BreakForm::Cr:
      return "\r";
    case BreakForm::CrLf:
      break;
  }
  return "\r\n";
}

// Whether the bytes at pos are mark.
inline bool HasAt(const char* text, std::int32_t length, std::int32_t pos, std::string_view mark) {
  const auto n = static_cast<std::int32_t>(mark.size());
  return pos >= 0 && pos + n <= length && std::memcmp(text + pos, mark.data(), mark.size()) == 0;
}

// The width of a character unit as the rules measure lines: the bytes it
// takes in codePage, a character the code page lacks counted as its "?".
inline std::int32_t UnitWidth(std::string_view unit, int codePage) {
  if (unit.size() == 1) return 1;
  return static_cast<std::int32_t>(CodePageByteCount(unit, codePage));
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

// A text as a rule reads it: its bytes, the form of its line breaks and the
// full-width space of its output (see TextFixer), none of which it owns.
class Lines {
 public:
  Lines(const char* text, std::int32_t length, BreakForm form, std::string_view fullWidthSpace)
      : text_(text), length_(length), form_(form), fullWidthSpace_(fullWidthSpace) {}
  Lines(const TextBuffer& text, BreakForm form, std::string_view fullWidthSpace)
      : Lines(text.Data(), text.Length(), form, fullWidthSpace) {}

  const char* Data() const { return text_; }
  std::int32_t Length() const { return length_; }
  BreakForm Form() const { return form_; }
  std::string_view FullWidthSpace() const { return fullWidthSpace_; }

  // One line break as the rules write it, in the text's form.
  std::string_view LineBreak() const { return LineBreakOf(form_); }

  bool IsBreak(std::int32_t pos) const {
    switch (form_) {
      case BreakForm::Lf:
        return text_[pos] == kLF && pos + 1 < length_;
      case BreakForm::Cr:
        return text_[pos] == kCR && pos + 1 < length_;
      case BreakForm::CrLf:
        break;
    }
    return (text_[pos] == kCR || text_[pos] == kLF) && pos + 2 < length_;
  }

  bool HasAt(std::int32_t pos, std::string_view mark) const {
    return scan::HasAt(text_, length_, pos, mark);
  }

  // Bytes of the character unit at pos.
  std::int32_t UnitLength(std::int32_t pos) const {
    if (static_cast<unsigned char>(text_[pos]) >= 0x80)
      return static_cast<std::int32_t>(
          Utf8CharacterBytes({text_, static_cast<size_t>(length_)}, static_cast<size_t>(pos)));
    if (form_ == BreakForm::CrLf && text_[pos] == kCR && IsBreak(pos))
      return text_[pos + 1] == kLF ? 2 : 1;
    return 1;
  }

  // Line breaks in the run of break bytes from pos to end, each CR LF one.
  std::int32_t BreaksIn(std::int32_t pos, std::int32_t end) const {
    std::int32_t breaks = 0;
    for (; pos < end; pos += UnitLength(pos)) ++breaks;
    return breaks;
  }

  // Copies the character unit at pos and moves past it.
  void CopyChar(std::int32_t& pos, TextWriter& out) const {
    const std::int32_t n = UnitLength(pos);
    out.Put(text_ + pos, n);
    pos += n;
  }

  // Copies up to the next line-break byte; withBreaks then copies the run of
  // line breaks after it, unit by unit, so its last CR keeps its LF.
  void CopyLine(std::int32_t& pos, TextWriter& out, bool withBreaks) const {
    while (pos < length_ && !IsBreak(pos)) CopyChar(pos, out);
    if (!withBreaks) return;
    while (pos < length_ && IsBreak(pos)) CopyChar(pos, out);
  }

 private:
  const char* text_;
  std::int32_t length_;
  BreakForm form_;
  std::string_view fullWidthSpace_;
};

}  // namespace velisto::scan

// Lays out program text written in braces style: one brace per line, nested blocks
// indented by tabs, continued statements indented one tab further.
#include <algorithm>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {
namespace {

constexpr int kMaxIndent = 32;

bool IsLineEnd(char c) { return c == scan::kCR || c == scan::kLF; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// End of the string literal or comment that starts at pos, or pos when none does.
// Their contents are code only to the reader, so braces and breaks in them stay put.
std::int32_t ProtectedEnd(const scan::Lines& in, std::int32_t pos) {
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  const char c = text[pos];
  std::int32_t p = pos + 1;
  if (c == '"' || c == '\'') {
    // A backslash escapes the character after it, so '\\' closes on its third quote.
    bool escaped = false;
    while (p < length) {
      if (text[p] == c && !escaped) return p + 1;
      escaped = !escaped && text[p] == '\\';
      p += in.UnitLength(p);
    }
    return length;
  }
  if (c != '/' || p >= length) return pos;
  if (text[p] == '/') {
    while (p < length && !in.IsBreak(p)) p += in.UnitLength(p);
    return p;
  }
  if (text[p] != '*') return pos;
  for (++p; p < length; p += in.UnitLength(p)) {
    if (text[p] == '*' && p + 1 < length && text[p + 1] == '/') return p + 2;
  }
  return length;
}

// One CR LF per line break of the break run at pos. A lone CR or LF is a break of its
// own rather than a unit with the byte after it, so no character of the next line is lost.
void WriteBreakRun(const scan::Lines& in, std::int32_t& pos, scan::TextWriter& out) {
  const char* text = in.Data();
  while (pos < in.Length() && in.IsBreak(pos)) {
    const bool pair = IsLineEnd(text[pos + 1]) && text[pos + 1] != text[pos];
    pos += pair ? 2 : 1;
    out.Put(in.LineBreak());
  }
}

class BraceLayout {
 public:
  BraceLayout(const scan::Lines& input, TextBuffer& output)
      : in_(input), text_(input.Data()), length_(input.Length()), out_(output, input.Length()) {}

  void Run() {
    while (pos_ < length_) {
      const std::int32_t end = ProtectedEnd(in_, pos_);
      if (end > pos_) {
        Indent();
        out_.Put(text_ + pos_, end - pos_);
        pos_ = end;
      } else if (in_.IsBreak(pos_)) {
        WriteBreakRun(in_, pos_, out_);
        atLineStart_ = true;
      } else if (text_[pos_] == '{') {
        PutBrace(+1);
      } else if (text_[pos_] == '}') {
        PutBrace(-1);
      } else {
        Indent();
        in_.CopyChar(pos_, out_);
      }
    }
    out_.Finish();
  }

 private:
  // The indent waits for the line's first character, so that a brace arriving at an
  // already started line neither leaves a line of bare tabs nor indents twice.
  // Blocks nested deeper than kMaxIndent are indented as that: a text of
  // nothing but braces would otherwise grow with the square of its length.
  void Indent() {
    if (!atLineStart_) return;
    for (int i = 0; i < std::min(level_, kMaxIndent); ++i) out_.Put('\t');
    atLineStart_ = false;
  }

  void BreakLine() {
    // The blanks before a brace that moves to its own line would only trail the old one.
    while (out_.Length() > 0 && IsBlank(out_.Data()[out_.Length() - 1]))
      out_.Truncate(out_.Length() - 1);
    out_.Put(in_.LineBreak());
    atLineStart_ = true;
  }

  // step +1 opens a block, -1 closes one; the opening brace stands at the outer level.
  void PutBrace(int step) {
    if (step < 0) level_ = std::max(0, level_ - 1);
    if (!atLineStart_ && !IsLineEnd(text_[pos_ - 1])) BreakLine();
    Indent();
    out_.Put(text_[pos_++]);
    if (step > 0) ++level_;
    // The end of the text counts as a line break, so the text does not end in an empty line.
    if (pos_ < length_ && !IsLineEnd(text_[pos_])) {
      BreakLine();
      while (pos_ < length_ && IsBlank(text_[pos_])) ++pos_;
    }
  }

  const scan::Lines in_;
  const char* text_;
  std::int32_t length_;
  scan::TextWriter out_;
  std::int32_t pos_ = 0;
  int level_ = 0;
  bool atLineStart_ = true;
};

bool StartsWithBrace(const char* text, std::int32_t length, std::int32_t pos) {
  while (pos < length && IsBlank(text[pos])) ++pos;
  return pos < length && text[pos] == '{';
}

// A line whose code does not end a statement or a block goes on in the next line,
// which gets one more tab, unless it opens a block.
void IndentContinuations(const scan::Lines& in, TextBuffer& output) {
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(output, length + length / 8);
  std::int32_t pos = 0;
  bool continued = false;
  while (pos < length) {
    if (continued && !StartsWithBrace(text, length, pos)) out.Put('\t');
    char last = 0;  // of the line's code, outside comments and blanks
    while (pos < length && !in.IsBreak(pos)) {
      const std::int32_t end = ProtectedEnd(in, pos);
      if (end > pos) {
        if (text[pos] != '/') last = text[pos];  // a literal counts, a comment does not
        out.Put(text + pos, end - pos);
        pos = end;
        continue;
      }
      if (!IsBlank(text[pos])) last = text[pos];
      in.CopyChar(pos, out);
    }
    continued = last != 0 && last != ';' && last != '{' && last != '}' && !IsLineEnd(last);
    WriteBreakRun(in, pos, out);
  }
  out.Finish();
}

}  // namespace

bool SourceLayoutRule(TextFixer& fixer, const FixRule&) {
  TrimLines(fixer, TrimEnds::Both, kTrimSpace | kTrimFullWidthSpace | kTrimTab);
  fixer.Swap();
  BraceLayout(fixer.InputLines(), fixer.Output()).Run();
  fixer.Swap();
  IndentContinuations(fixer.InputLines(), fixer.Output());
  return true;
}

}  // namespace velisto

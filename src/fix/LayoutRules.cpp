// Layout rules: removing blanks, indenting, blank lines and joins, hard wrap,
// dropping lines.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {
namespace {

// Length of the selected blank character at pos, or 0.
std::int32_t BlankLength(const scan::Lines& in, std::int32_t pos, int kinds) {
  const char c = in.Data()[pos];
  if ((kinds & kTrimSpace) && c == ' ') return 1;
  if ((kinds & kTrimTab) && c == '\t') return 1;
  if ((kinds & kTrimFullWidthSpace) && in.HasAt(pos, in.FullWidthSpace()))
    return static_cast<std::int32_t>(in.FullWidthSpace().size());
  return 0;
}

// The end of the break run at pos, byte by byte: a CR LF whose LF is the
// text's last but one byte loses its LF to the text after the run, as rule
// 115 has always had it when the run holds more breaks than that one.
std::int32_t BreakRunEnd(const scan::Lines& in, std::int32_t pos) {
  while (pos < in.Length() && in.IsBreak(pos)) ++pos;
  return pos;
}

// The same by line breaks, so that the run's last CR keeps its LF.
std::int32_t WholeBreakRunEnd(const scan::Lines& in, std::int32_t pos) {
  while (pos < in.Length() && in.IsBreak(pos)) pos += in.UnitLength(pos);
  return pos;
}

bool RemoveBlanks(TextFixer& fixer, int kinds) {
  const scan::Lines in = fixer.InputLines();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  bool removed = false;
  std::int32_t pos = 0;
  while (pos < length) {
    const std::int32_t blank = BlankLength(in, pos, kinds);
    if (blank > 0) {
      pos += blank;
      removed = true;
    } else {
      in.CopyChar(pos, out);
    }
  }
  out.Finish();
  return removed;
}

bool OnlyBreaksFrom(const char* text, std::int32_t length, std::int32_t pos) {
  for (; pos < length; ++pos) {
    if (text[pos] != scan::kCR && text[pos] != scan::kLF) return false;
  }
  return true;
}

void PutIndent(scan::TextWriter& out, std::string_view fullWidthSpace, int kinds, int count) {
  if (kinds & kTrimSpace)
    for (int i = 0; i < count; ++i) out.Put(' ');
  if (kinds & kTrimFullWidthSpace)
    for (int i = 0; i < count; ++i) out.Put(fullWidthSpace);
  if (kinds & kTrimTab)
    for (int i = 0; i < count; ++i) out.Put('\t');
}

bool IndentLines(TextFixer& fixer, int kinds, int count) {
  if (count <= 0) return false;
  const scan::Lines in = fixer.InputLines();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length + length / 8);
  PutIndent(out, in.FullWidthSpace(), kinds, count);
  std::int32_t pos = 0;
  while (pos < length) {
    // Blank lines travel inside the break run, so they stay unindented; so
    // does the text's last break, a line of its own only by the rule that
    // its last two bytes are no breaks.
    in.CopyLine(pos, out, true);
    if (pos < length && !OnlyBreaksFrom(in.Data(), length, pos))
      PutIndent(out, in.FullWidthSpace(), kinds, count);
  }
  out.Finish();
  return true;
}

// The text is changed when the output differs from the input, not only in
// its length: a rewrite into as many bytes is a change too.
bool Differs(const scan::TextWriter& out, const char* text, std::int32_t length) {
  return out.Length() != length || std::memcmp(out.Data(), text, static_cast<size_t>(length)) != 0;
}

// Copies every line and lets rewriteRun replace the break run that follows it;
// rewriteRun leaves pos past the run. A break run always has text after it,
// since the last two bytes of a text are never break bytes.
template <typename RunRewriter>
bool RewriteBreakRuns(TextFixer& fixer, RunRewriter rewriteRun) {
  const scan::Lines in = fixer.InputLines();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length + length / 8);
  std::int32_t pos = 0;
  while (pos < length) {
    in.CopyLine(pos, out, false);
    if (pos < length) rewriteRun(in, pos, out);
  }
  out.Finish();
  return Differs(out, in.Data(), length);
}

// Bytes of the line break at pos, a break byte: CR LF is one, and so is a
// lone CR or LF.
std::int32_t BreakLength(const scan::Lines& in, std::int32_t pos) { return in.UnitLength(pos); }

// Every break run becomes lineBreaks line breaks. Runs end byte by byte
// (see BreakRunEnd) when byteRuns says so, but a run that is one CR keeps
// its LF; otherwise they end whole.
bool ReplaceBreakRuns(TextFixer& fixer, int lineBreaks, bool byteRuns = false) {
  return RewriteBreakRuns(fixer, [lineBreaks, byteRuns](const scan::Lines& in, std::int32_t& pos,
                                                        scan::TextWriter& out) {
    const std::int32_t bytes = BreakRunEnd(in, pos);
    pos = byteRuns && bytes - pos > 1 ? bytes : WholeBreakRunEnd(in, pos);
    for (int i = 0; i < lineBreaks; ++i) out.Put(in.LineBreak());
  });
}

// The first two line breaks of a run stay, as CR LF each; a lone CR or LF
// counts as a break of its own, so no character after it is lost.
bool KeepAtMostTwoBreaks(TextFixer& fixer) {
  return RewriteBreakRuns(fixer,
                          [](const scan::Lines& in, std::int32_t& pos, scan::TextWriter& out) {
                            out.Put(in.LineBreak());
                            pos += BreakLength(in, pos);
                            if (pos < in.Length() && in.IsBreak(pos)) {
                              out.Put(in.LineBreak());
                              pos += BreakLength(in, pos);
                            }
                            pos = WholeBreakRunEnd(in, pos);
                          });
}

bool StartsIndented(const scan::Lines& in, std::int32_t pos) {
  const char c = in.Data()[pos];
  return c == ' ' || c == '\t' || in.HasAt(pos, in.FullWidthSpace());
}

// Hard-wrapped text breaks inside paragraphs, and its paragraphs are set off by
// an indent or a blank line; only those breaks are kept.
bool RepairParagraphs(TextFixer& fixer) {
  return RewriteBreakRuns(fixer,
                          [](const scan::Lines& in, std::int32_t& pos, scan::TextWriter& out) {
                            const std::int32_t end = WholeBreakRunEnd(in, pos);
                            const std::int32_t breaks = in.BreaksIn(pos, end);
                            if (breaks <= 1) {
                              if (StartsIndented(in, end)) out.Put(in.LineBreak());
                            } else {
                              for (std::int32_t i = 0; i < breaks; ++i) out.Put(in.LineBreak());
                            }
                            pos = end;
                          });
}

bool AddBlankLines(TextFixer& fixer) {
  const scan::Lines in = fixer.InputLines();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length + length / 4);
  bool added = false;
  std::int32_t pos = 0;
  while (pos < length) {
    in.CopyLine(pos, out, true);
    if (pos < length) {
      out.Put(in.LineBreak());
      added = true;
    }
  }
  out.Finish();
  return added;
}

// Lines are measured in the bytes of the ANSI code page: a character of two
// bytes there needs two bytes of room, so it moves to the next line one byte
// earlier than a single byte does.
bool HardWrap(TextFixer& fixer, int width) {
  const scan::Lines in = fixer.InputLines();
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length + length / 4);
  bool broke = false;
  std::int64_t lineBytes = 0;
  std::int32_t pos = 0;
  while (pos < length) {
    // A CR or LF ends the line, also where it is one of the text's last two
    // bytes and so no break byte: no break goes before it, or into CR LF.
    if (text[pos] == scan::kCR || text[pos] == scan::kLF) {
      lineBytes = 0;
      const bool pair = text[pos] == scan::kCR && pos + 1 < length && text[pos + 1] == scan::kLF;
      out.Put(text + pos, pair ? 2 : 1);
      pos += pair ? 2 : 1;
      continue;
    }
    const std::string_view unit(text + pos, static_cast<size_t>(in.UnitLength(pos)));
    const std::int32_t size = scan::UnitWidth(unit, fixer.WidthCodePage());
    if (lineBytes >= std::int64_t{width} - (size - 1)) {
      out.Put(in.LineBreak());
      lineBytes = 0;
      broke = true;
    }
    lineBytes += size;
    in.CopyChar(pos, out);
  }
  out.Finish();
  return broke;
}

// In CR LF text, CR LF, LF LF and LF CR each count as one break, and a CR
// keeps its LF even where the LF is the text's last but one byte; in text
// whose lines end in LF or CR alone, each is a break.
bool DropFirstLines(TextFixer& fixer, int count) {
  const scan::Lines in = fixer.InputLines();
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  std::int32_t pos = 0;
  for (int dropped = 0; dropped < count && pos < length; ++dropped) {
    while (pos < length && !in.IsBreak(pos)) pos += in.UnitLength(pos);
    // Fewer lines than asked for leaves nothing at all, rather than a stray
    // last byte.
    if (pos == length) break;
    const bool pairOfBreaks = in.Form() == scan::BreakForm::CrLf && in.IsBreak(pos + 1);
    pos += pairOfBreaks ? 2 : BreakLength(in, pos);
  }
  out.Put(text + pos, length - pos);
  out.Finish();
  return true;
}

// Lines are counted by line breaks: CR LF, a lone CR and a lone LF are one
// each. Each line kept is followed by CR LF in place of its break.
bool DropLastLines(TextFixer& fixer, int count) {
  const scan::Lines in = fixer.InputLines();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  std::int64_t breaks = 0;
  for (std::int32_t i = 0; i < length; i += in.UnitLength(i))
    if (in.IsBreak(i)) ++breaks;
  const std::int64_t keptLines = breaks - count + 1;
  std::int32_t pos = 0;
  for (std::int64_t line = 0; line < keptLines && pos < length; ++line) {
    in.CopyLine(pos, out, false);
    if (pos < length) {
      out.Put(in.LineBreak());
      pos += BreakLength(in, pos);
    }
  }
  out.Finish();
  return true;
}

}  // namespace

bool RemoveBlanksRule(TextFixer& f, const FixRule&) {
  return RemoveBlanks(f, kTrimSpace | kTrimFullWidthSpace | kTrimTab);
}
bool RemoveSpacesRule(TextFixer& f, const FixRule&) { return RemoveBlanks(f, kTrimSpace); }
bool RemoveFullWidthRule(TextFixer& f, const FixRule&) {
  return RemoveBlanks(f, kTrimFullWidthSpace);
}
bool RemoveTabsRule(TextFixer& f, const FixRule&) { return RemoveBlanks(f, kTrimTab); }

bool IndentRule(TextFixer& f, const FixRule& r) { return IndentLines(f, r.Param1, r.Param2); }
bool IndentSpaceRule(TextFixer& f, const FixRule&) { return IndentLines(f, kTrimSpace, 1); }
bool IndentFullWidthRule(TextFixer& f, const FixRule&) {
  return IndentLines(f, kTrimFullWidthSpace, 1);
}
bool IndentTabRule(TextFixer& f, const FixRule&) { return IndentLines(f, kTrimTab, 1); }

// Byte by byte, as the old converter's a\r\n\r\n\r\nb -> a\r\n\nb has it.
bool NoBlankLinesRule(TextFixer& f, const FixRule&) { return ReplaceBreakRuns(f, 1, true); }
bool AtMostOneBlankLineRule(TextFixer& f, const FixRule&) { return KeepAtMostTwoBreaks(f); }
bool OneBlankLineRule(TextFixer& f, const FixRule&) { return ReplaceBreakRuns(f, 2); }

bool JoinLinesRule(TextFixer& f, const FixRule&) {
  // The join reads the trimmed text, yet its result has to end up in the
  // output buffer like any rule's.
  const bool trimmed = TrimLines(f, TrimEnds::Both, kTrimSpace | kTrimFullWidthSpace | kTrimTab);
  if (trimmed) f.Swap();
  const bool joined = ReplaceBreakRuns(f, 0);
  return trimmed || joined;
}

bool RepairParagraphsRule(TextFixer& f, const FixRule&) { return RepairParagraphs(f); }
bool HardWrapRule(TextFixer& f, const FixRule& r) { return HardWrap(f, r.Param1); }
bool AddBlankLinesRule(TextFixer& f, const FixRule&) { return AddBlankLines(f); }

bool DropFirstLinesRule(TextFixer& f, const FixRule& r) { return DropFirstLines(f, r.Param1); }
bool DropLastLinesRule(TextFixer& f, const FixRule& r) { return DropLastLines(f, r.Param1); }

}  // namespace velisto

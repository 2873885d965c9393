// Line trimming and line marks.
#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {
namespace {

// Length of the selected blank character at pos, or 0.
std::int32_t BlankAt(const scan::Lines& in, std::int32_t pos, int kinds) {
  // The byte is read without a bounds check, so pos has to be below the text's length; TrimLines
  // tests that again after each blank it skips.
  const char c = in.Data()[pos];
  if ((kinds & kTrimSpace) && c == ' ') return 1;
  if ((kinds & kTrimTab) && c == '\t') return 1;
  if ((kinds & kTrimFullWidthSpace) && in.HasAt(pos, in.FullWidthSpace()))
    return static_cast<std::int32_t>(in.FullWidthSpace().size());
  return 0;
}

}  // namespace

// Works through the text line by line: leading blanks are skipped in the input, the content is
// copied, trailing blanks are cut from the output, and the break run is copied byte by byte. The
// output holds the full text even when the result is false, which means only that no blank was
// removed.
bool TrimLines(TextFixer& fixer, TrimEnds ends, int kinds) {
  const scan::Lines in = fixer.InputLines();
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  const bool trimStart = ends != TrimEnds::End;
  const bool trimEnd = ends != TrimEnds::Start;
  bool changed = false;
  std::int32_t pos = 0;
  while (pos < length) {
    if (trimStart) {
      while (pos < length) {
        const std::int32_t n = BlankAt(in, pos, kinds);
        // The first character that is not a selected blank ends the trimming, even if selected
        // blanks follow it: with spaces alone selected, a tab followed by a space stays whole.
        if (n == 0) break;
        pos += n;
        changed = true;
      }
    }
    // Trailing cuts stop at this offset. Without it, a line made only of blanks would let the
    // cutting run on into the lines already written.
    const std::int32_t lineStart = out.Length();
    while (pos < length && !in.IsBreak(pos)) in.CopyChar(pos, out);
    if (trimEnd) {
      // One blank goes per round, so mixed kinds come off in any order: for a, space, tab the
      // first round cuts the tab, the second the space, and the third finds the letter and stops.
      for (;;) {
        const std::int32_t end = out.Length();
        const char* o = out.Data();
        std::int32_t cut = 0;
        if (end > lineStart && (((kinds & kTrimSpace) && o[end - 1] == ' ') ||
                                ((kinds & kTrimTab) && o[end - 1] == '\t')))
          cut = 1;
        else if (const auto space = static_cast<std::int32_t>(in.FullWidthSpace().size());
                 (kinds & kTrimFullWidthSpace) && end - space >= lineStart &&
                 scan::HasAt(o, end, end - space, in.FullWidthSpace()))
          cut = space;
        if (cut == 0) break;
        out.Truncate(end - cut);
        changed = true;
      }
    }
    while (pos < length && in.IsBreak(pos)) out.Put(text[pos++]);
  }
  out.Finish();
  return changed;
}

bool TrimBothEndsRule(TextFixer& f, const FixRule&) { return TrimLines(f, TrimEnds::Both, 7); }
bool TrimStartsRule(TextFixer& f, const FixRule&) { return TrimLines(f, TrimEnds::Start, 7); }
bool TrimStartSpacesRule(TextFixer& f, const FixRule&) {
  return TrimLines(f, TrimEnds::Start, kTrimSpace);
}
bool TrimStartFullWidthRule(TextFixer& f, const FixRule&) {
  return TrimLines(f, TrimEnds::Start, kTrimFullWidthSpace);
}
bool TrimStartTabsRule(TextFixer& f, const FixRule&) {
  return TrimLines(f, TrimEnds::Start, kTrimTab);
}
bool TrimEndsRule(TextFixer& f, const FixRule&) { return TrimLines(f, TrimEnds::End, 7); }

// Prefix: the text at the very start and after every line-break unit.
// Suffix: the text after the content of every line, before its breaks.
bool MarkLines(TextFixer& fixer, LineMark mark, std::string_view marker) {
  // Returns before a writer exists, so the output buffer is not touched.
  if (marker.empty()) return false;
  const scan::Lines in = fixer.InputLines();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length + length / 8);
  if (mark == LineMark::Prefix) out.Put(marker);
  std::int32_t pos = 0;
  // A break run is copied in one go after the marker, so blank lines inside it get no suffix but
  // do get a prefix: a\n\nbc becomes a;\n\nbc; with suffix ; and >a\n>\n>bc with prefix >.
  while (pos < length) {
    in.CopyLine(pos, out, false);
    if (mark == LineMark::Suffix) out.Put(marker);
    while (pos < length && in.IsBreak(pos)) {
      in.CopyChar(pos, out);
      if (mark == LineMark::Prefix) out.Put(marker);
    }
  }
  // The loop does not run for an empty text, so its one suffix is written here, matching the
  // prefix written before the loop.
  if (length == 0 && mark == LineMark::Suffix) out.Put(marker);
  out.Finish();
  return true;
}

bool LinePrefixRule(TextFixer& f, const FixRule& r) {
  return MarkLines(f, LineMark::Prefix, r.Text1);
}
bool LineSuffixRule(TextFixer& f, const FixRule& r) {
  return MarkLines(f, LineMark::Suffix, r.Text1);
}

}  // namespace velisto

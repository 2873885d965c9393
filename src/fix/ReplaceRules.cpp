// Find-and-replace lists and region replacement.
#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {
namespace {

// Folds the ASCII letters A to Z only; every other byte is compared as it is, also when case is
// ignored.
unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// First character start at or after from (itself one) where marker matches,
// or -1: a marker is never found across two characters or inside one.
std::int32_t Find(const scan::Lines& in, std::int32_t from, std::string_view marker,
                  bool exactCase) {
  const char* text = in.Data();
  const std::int32_t n = static_cast<std::int32_t>(marker.size());
  // The bound keeps text[at + i] inside the text for the whole marker. An empty marker would match
  // at once, which is why ReplaceRegions turns those away first.
  for (std::int32_t at = from; at + n <= in.Length(); at += in.UnitLength(at)) {
    std::int32_t i = 0;
    while (i < n) {
      const unsigned char t = static_cast<unsigned char>(text[at + i]);
      const unsigned char m = static_cast<unsigned char>(marker[i]);
      if (exactCase ? t != m : Lower(t) != Lower(m)) break;
      ++i;
    }
    if (i == n) return at;
  }
  return -1;
}

}  // namespace

// A region runs from a start marker to the nearest end marker after it, and both markers are
// replaced with it. Regions do not nest: with < and > as markers and - as replacement, <a<b>c>
// becomes -c>.
bool ReplaceRegions(TextFixer& fixer, std::string_view start, std::string_view end,
                    std::string_view replacement, bool exactCase, bool firstOnly) {
  if (start.empty() || end.empty()) return false;
  const scan::Lines in = fixer.InputLines();
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  bool changed = false;
  std::int32_t pos = 0;
  for (;;) {
    const std::int32_t s = Find(in, pos, start, exactCase);
    if (s < 0) break;
    out.Put(text + pos, s - pos);
    // The search begins past the start marker, so equal markers work: with * for both, the first *
    // of *a* is not taken as its own end.
    const std::int32_t e = Find(in, s + static_cast<std::int32_t>(start.size()), end, exactCase);
    if (e < 0) {
      // Text before s is already written, so the tail copy resumes at the unclosed start marker
      // and keeps it. With no end marker left, no later region could close either.
      pos = s;
      break;
    }
    out.Put(replacement);
    pos = e + static_cast<std::int32_t>(end.size());
    changed = true;
    if (firstOnly) break;
  }
  // Copies what follows the last region, or the whole text when there was none, so the output is
  // complete even when the result is false.
  out.Put(text + pos, length - pos);
  out.Finish();
  return changed;
}

bool ReplaceList(TextFixer& fixer, std::string_view searchList, std::string_view replaceList,
                 unsigned char separator, bool exactCase) {
  ReplaceTable table;
  table.BuildTable(searchList, replaceList, separator, exactCase);
  return table.ApplyTable(fixer);
}

bool ReplaceListRule(TextFixer& fixer, const FixRule& rule) {
  if (rule.Text1.empty()) return false;
  // A Separator that casts to 0xFF makes BuildTable take both texts as a single pair instead of
  // lists.
  return ReplaceList(fixer, rule.Text1, rule.Text2, static_cast<unsigned char>(rule.Separator),
                     rule.Param3 != 0);
}

bool ReplaceRegionsRule(TextFixer& fixer, const FixRule& rule) {
  // Text3 is the end marker and Text2 the replacement, so the texts are not passed in numeric
  // order.
  return ReplaceRegions(fixer, rule.Text1, rule.Text3, rule.Text2, rule.Param3 != 0);
}

}  // namespace velisto

// Straight quotes to curly quotes, opening and closing in turn.
#include <array>
#include <string_view>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {
namespace {

enum QuoteKind { kDoubleQuote, kSingleQuote };

struct CurlyMark {
  std::string_view Mark;
  QuoteKind Kind;
  bool NextOpens;  // what the text says about the next straight quote
};

// Curly quotes already in the text keep the alternation in step with them.
constexpr CurlyMark kCurlyMarks[] = {
    {"“", kDoubleQuote, false},
    {"”", kDoubleQuote, true},
    {"‘", kSingleQuote, false},
    {"’", kSingleQuote, true},
};

// After one of these a double quote starts a quotation even when one is
// open: a reply nested after a colon, or a quotation at the start of a line.
// A line-break unit starts with its CR or LF.
constexpr std::string_view kOpenAfter[] = {"　", " ", "：", "\r", "\n", ":"};

struct QuoteStyle {
  char Straight;
  QuoteKind Kind;
  size_t OpenMark;   // index in kCurlyMarks
  size_t CloseMark;  // index in kCurlyMarks
  bool OpensAfterPause;
};

constexpr QuoteStyle kDoubleQuotes = {'"', kDoubleQuote, 0, 1, true};
constexpr QuoteStyle kSingleQuotes = {'\'', kSingleQuote, 2, 3, false};

bool FollowsPause(std::string_view previous) {
  for (const std::string_view mark : kOpenAfter) {
    if (previous.starts_with(mark)) return true;
  }
  return false;
}

bool AlternateQuotes(TextFixer& fixer, const QuoteStyle& style) {
  const scan::Lines in = fixer.InputLines();
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  std::array<bool, 2> nextOpens = {true, true};
  // Curly quotes and replaced quotes leave the previous character as it was.
  std::string_view previous;
  bool changed = false;
  std::int32_t pos = 0;
  while (pos < length) {
    const std::string_view unit(text + pos, static_cast<size_t>(in.UnitLength(pos)));
    pos += static_cast<std::int32_t>(unit.size());
    if (unit.size() == 1 && unit[0] == style.Straight) {
      bool& opens = nextOpens[style.Kind];
      const bool opening = opens || (style.OpensAfterPause && FollowsPause(previous));
      out.Put(kCurlyMarks[opening ? style.OpenMark : style.CloseMark].Mark);
      opens = !opening;
      changed = true;
      continue;
    }
    out.Put(unit);
    bool curly = false;
    for (const CurlyMark& mark : kCurlyMarks) {
      if (unit != mark.Mark) continue;
      nextOpens[mark.Kind] = mark.NextOpens;
      curly = true;
      break;
    }
    if (!curly) previous = unit;
  }
  out.Finish();
  return changed;
}

}  // namespace

bool DoubleQuotesRule(TextFixer& fixer, const FixRule& rule) {
  if (rule.Param1 != 0) return CharacterTableRule(fixer, rule);
  return AlternateQuotes(fixer, kDoubleQuotes);
}

bool SingleQuotesRule(TextFixer& fixer, const FixRule& rule) {
  if (rule.Param1 != 0) return CharacterTableRule(fixer, rule);
  return AlternateQuotes(fixer, kSingleQuotes);
}

}  // namespace velisto

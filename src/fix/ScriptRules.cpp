#include "text/ChineseScript.h"
#include "text/CodePages.h"
#include "fix/FixRules.h"
#include "fix/TextFixer.h"

namespace velisto {

// Each of these rewrites the whole text, so each reports a change whatever
// the text held.

bool SimplifiedByTableRule(TextFixer& fixer, const FixRule& /*rule*/) {
  const TextBuffer& input = fixer.Input();
  fixer.Output().Assign(MapToSimplified(input.Data(), input.Length()));
  if (LoadTableFile(fixer)) {
    // The table pass reads the simplified text, not the original input.
    fixer.Swap();
    fixer.CachedTable().ApplyTable(fixer);
  }
  return true;
}

bool TraditionalRule(TextFixer& fixer, const FixRule& /*rule*/) {
  const TextBuffer& input = fixer.Input();
  fixer.Output().Assign(MapToTraditional(input.Data(), input.Length()));
  return true;
}

bool Big5ToGbkRule(TextFixer& fixer, const FixRule& /*rule*/) {
  const TextBuffer& input = fixer.Input();
  fixer.Output().Assign(Big5ToGbk(input.Data(), input.Length()));
  return true;
}

bool GbkToBig5Rule(TextFixer& fixer, const FixRule& /*rule*/) {
  const TextBuffer& input = fixer.Input();
  fixer.Output().Assign(GbkToBig5Traditional(input.Data(), input.Length()));
  return true;
}

}  // namespace velisto

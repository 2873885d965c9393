#include <fstream>
#include <string>
#include <string_view>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "text/ChineseScript.h"

namespace velisto {

bool LoadTableFile(TextFixer& fixer) {
  ReplaceTable& table = fixer.CachedTable();
  if (fixer.ReloadTable()) table.Clear();
  if (!table.Empty()) return true;

  // The name is GBK on Windows; here file names are UTF-8.
  std::ifstream file("繁简表.tab");
  if (!file) return false;
  std::string search;
  std::string replace;
  std::getline(file, search);
  std::getline(file, replace);
  file.close();
  // Lines are C strings there: they end at a 0 byte, and a CR LF line end
  // leaves no CR behind.
  for (std::string* line : {&search, &replace}) {
    line->resize(std::string_view(line->c_str()).size());
    if (!line->empty() && line->back() == '\r') line->pop_back();
  }
  // The file is UTF-8, or written in the code page of the ANSI output.
  for (std::string* line : {&search, &replace}) {
    if (fixer.OutputCodePage() != kCodePageUtf8 && InvalidUtf8At(*line) != std::string::npos)
      *line = Recode(*line, fixer.OutputCodePage(), kCodePageUtf8);
  }
  table.BuildTable(search, replace, '/', true);
  fixer.ReloadTable() = false;
  return true;
}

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

// A text was decoded from its code page before it came here, and is encoded
// into the output's after it leaves: of the conversions between Big5 and GBK
// only the script mapping is left to do.

bool Big5ToGbkRule(TextFixer& fixer, const FixRule& /*rule*/) {
  fixer.Output().Assign(fixer.Input().View());
  return true;
}

// Traditional characters as Big5 holds them: Taiwan's forms.
bool GbkToBig5Rule(TextFixer& fixer, const FixRule& /*rule*/) {
  const TextBuffer& input = fixer.Input();
  fixer.Output().Assign(GbkToBig5Traditional(input.Data(), input.Length()));
  return true;
}

}  // namespace velisto

// The text fixer with an arbitrary rule list over arbitrary text. The input
// starts with a count byte and that many 8-byte rule records (code, three
// parameters, separator, and the lengths of three texts taken from the rest).
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"

namespace {

std::string Take(const std::uint8_t*& p, const std::uint8_t* end, std::size_t n) {
  n = std::min<std::size_t>(n, static_cast<std::size_t>(end - p));
  std::string s(reinterpret_cast<const char*>(p), n);
  p += n;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxFuzzInput) return 0;
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const int count = *p++ % 8;
  std::vector<velisto::FixRule> rules;
  for (int i = 0; i < count && end - p >= 8; ++i) {
    velisto::FixRule rule;
    rule.Type = 100 + p[0] % 90;
    rule.Param1 = static_cast<std::int8_t>(p[1]);
    rule.Param2 = p[2] % 8;
    rule.Param3 = p[3] % 3;
    rule.Separator = static_cast<char>(p[4]);
    const std::size_t n1 = p[5] % 16, n2 = p[6] % 16, n3 = p[7] % 16;
    p += 8;
    rule.Text1 = Take(p, end, n1);
    rule.Text2 = Take(p, end, n2);
    rule.Text3 = Take(p, end, n3);
    rules.push_back(rule);
  }
  velisto::TextFixer fixer(velisto::kCodePageGbk, velisto::kCodePageGbk);
  fixer.SetText(Take(p, end, static_cast<std::size_t>(end - p)));
  fixer.ApplyRules(rules);
  return 0;
}

// The rule syntax of velisto-fix and of stored rule lists over arbitrary
// text: a rule read back from how it is written is the same rule.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "fix/FixRuleText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const std::optional<velisto::FixRule> rule = velisto::ParseFixRule(text, error)) {
    std::string again;
    if (velisto::ParseFixRule(velisto::FormatFixRule(*rule), again) != rule) std::abort();
  }
  const std::vector<velisto::FixRule> list = velisto::ParseFixRuleList(text);
  if (velisto::ParseFixRuleList(velisto::FormatFixRuleList(list)) != list) std::abort();
  return 0;
}

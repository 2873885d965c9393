/*
 * Maps a rule's numeric code to the function that carries it out, by binary search in a constant
 * table.
 */
#include "text/FixRuleCodes.h"

#include <algorithm>
#include <array>

#include "text/FixRules.h"

namespace velisto {
namespace {

struct RuleCode {
  int Code;
  RuleOperation Operation;
};

// Sorted by code. Codes not listed change nothing.
constexpr RuleCode kRuleCodes[] = {
    {105, TrimBothEndsRule},
    {106, TrimStartsRule},
    {107, TrimStartSpacesRule},
    {108, TrimStartFullWidthRule},
    {109, TrimStartTabsRule},
    {110, TrimEndsRule},
    {170, SimplifiedByTableRule},
    {171, TraditionalRule},
    {172, Big5ToGbkRule},
    {173, GbkToBig5Rule},
    {181, ReplaceListRule},
    {182, ReplaceRegionsRule},
    {183, LinePrefixRule},
    {184, LineSuffixRule},
    {186, HtmlToTextRule},
    {187, TextToHtmlRule},
};

// The binary search relies on this order, so an entry put in the wrong place stops the build
// instead of making codes unfindable.
static_assert(std::is_sorted(std::begin(kRuleCodes), std::end(kRuleCodes),
                             [](const RuleCode& a, const RuleCode& b) { return a.Code < b.Code; }));

}  // namespace

// The search stops at the first code not below the one asked for: 111 lands on 170, which differs,
// so the result is null. Callers must check for that.
RuleOperation FindRuleOperation(int code) {
  const auto it = std::lower_bound(std::begin(kRuleCodes), std::end(kRuleCodes), code,
                                   [](const RuleCode& r, int c) { return r.Code < c; });
  return it != std::end(kRuleCodes) && it->Code == code ? it->Operation : nullptr;
}

}  // namespace velisto

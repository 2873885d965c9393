/*
 * Maps a rule's number to the function that carries it out. The table is a compile-time constant
 * searched by halves, which works only while it stays in order of code; a check during the build
 * guards that. Callers get a plain function pointer and have to test it for null before calling
 * it.
 */
#include "fix/FixRuleCodes.h"

#include <algorithm>
#include <array>

#include "fix/FixRules.h"

namespace velisto {
namespace {

// Several codes may share one function: it is handed the rule itself on each call, and so its Type
// and parameters.
struct RuleCode {
  int Code;
  RuleOperation Operation;
};

// Sorted by code. Codes not listed change nothing.
constexpr RuleCode kRuleCodes[] = {
    {101, RemoveBlanksRule},     {102, RemoveSpacesRule},
    {103, RemoveFullWidthRule},  {104, RemoveTabsRule},
    {105, TrimBothEndsRule},     {106, TrimStartsRule},
    {107, TrimStartSpacesRule},  {108, TrimStartFullWidthRule},
    {109, TrimStartTabsRule},    {110, TrimEndsRule},
    {111, IndentRule},           {112, IndentSpaceRule},
    {113, IndentFullWidthRule},  {114, IndentTabRule},
    {115, NoBlankLinesRule},     {116, AtMostOneBlankLineRule},
    {117, OneBlankLineRule},     {118, JoinLinesRule},
    {119, RepairParagraphsRule}, {120, HardWrapRule},
    {121, AddBlankLinesRule},    {131, CharacterTableRule},
    {132, CharacterTableRule},   {133, CharacterTableRule},
    {134, CharacterTableRule},   {135, CharacterTableRule},
    {136, CharacterTableRule},   {137, DoubleQuotesRule},
    {138, SingleQuotesRule},     {139, CharacterTableRule},
    {141, CharacterTableRule},   {142, CharacterTableRule},
    {143, CharacterTableRule},   {144, CharacterTableRule},
    {145, CharacterTableRule},   {150, CharacterTableRule},
    {151, CharacterTableRule},   {152, CharacterTableRule},
    {153, CharacterTableRule},   {154, CharacterTableRule},
    {161, CharacterTableRule},   {162, CharacterTableRule},
    {163, CharacterTableRule},   {164, CharacterTableRule},
    {165, CharacterTableRule},   {166, CharacterTableRule},
    {167, CharacterTableRule},   {168, CharacterTableRule},
    {169, CharacterTableRule},   {170, SimplifiedByTableRule},
    {171, TraditionalRule},      {172, Big5ToGbkRule},
    {173, GbkToBig5Rule},        {174, CharacterTableRule},
    {175, CharacterTableRule},   {176, CharacterTableRule},
    {177, CharacterTableRule},   {178, CharacterTableRule},
    {179, CharacterTableRule},   {180, UpperCaseNumeralsRule},
    {181, ReplaceListRule},      {182, ReplaceRegionsRule},
    {183, LinePrefixRule},       {184, LineSuffixRule},
    {185, SourceLayoutRule},     {186, HtmlToTextRule},
    {187, TextToHtmlRule},       {188, DropFirstLinesRule},
    {189, DropLastLinesRule},
};

// std::lower_bound relies on this order: a code put in the wrong place stops the build instead of
// going unfound. Equal neighbours pass the check, so a code entered twice would compile and its
// first entry would win.
static_assert(std::is_sorted(std::begin(kRuleCodes), std::end(kRuleCodes),
                             [](const RuleCode& a, const RuleCode& b) { return a.Code < b.Code; }));

}  // namespace

RuleOperation FindRuleOperation(int code) {
  const auto it = std::lower_bound(std::begin(kRuleCodes), std::end(kRuleCodes), code,
                                   [](const RuleCode& r, int c) { return r.Code < c; });
  // lower_bound gives the first entry not below code, which may be a different code or the end:
  // 140 lands on 141 and 190 on the end, and both give null. The end test has to come first, since
  // the end cannot be read.
  return it != std::end(kRuleCodes) && it->Code == code ? it->Operation : nullptr;
}

}  // namespace velisto

#pragma once

#include <string_view>

#include "settings/FixRule.h"

namespace velisto {

class TextFixer;

// Building blocks shared by several rules. Each reads fixer.Input(), writes
// fixer.Output() and returns whether the text changed.

// Kind bits of TrimLines.
inline constexpr int kTrimSpace = 1;
inline constexpr int kTrimFullWidthSpace = 2;  // GBK A1 A1
inline constexpr int kTrimTab = 4;
enum class TrimEnds { Both, Start, End };
bool TrimLines(TextFixer& fixer, TrimEnds ends, int kinds);

// Replaces each region from a start marker to the first end marker after it
// (both included) by the replacement; regions do not nest. firstOnly stops
// after the first region.
bool ReplaceRegions(TextFixer& fixer, std::string_view start, std::string_view end,
                    std::string_view replacement, bool exactCase, bool firstOnly = false);

// Find-and-replace with a table built from two lists.
bool ReplaceList(TextFixer& fixer, std::string_view searchList, std::string_view replaceList,
                 unsigned char separator, bool exactCase);

enum class LineMark { Prefix, Suffix };
// Writes text before (Prefix) or after (Suffix) every line.
bool MarkLines(TextFixer& fixer, LineMark mark, std::string_view text);

// Rule operations, entered in the code table.
bool TrimBothEndsRule(TextFixer& fixer, const FixRule& rule);        // 105
bool TrimStartsRule(TextFixer& fixer, const FixRule& rule);          // 106
bool TrimStartSpacesRule(TextFixer& fixer, const FixRule& rule);     // 107
bool TrimStartFullWidthRule(TextFixer& fixer, const FixRule& rule);  // 108
bool TrimStartTabsRule(TextFixer& fixer, const FixRule& rule);       // 109
bool TrimEndsRule(TextFixer& fixer, const FixRule& rule);            // 110
bool SimplifiedByTableRule(TextFixer& fixer, const FixRule& rule);   // 170
bool TraditionalRule(TextFixer& fixer, const FixRule& rule);         // 171
bool Big5ToGbkRule(TextFixer& fixer, const FixRule& rule);           // 172
bool GbkToBig5Rule(TextFixer& fixer, const FixRule& rule);           // 173
bool ReplaceListRule(TextFixer& fixer, const FixRule& rule);         // 181
bool ReplaceRegionsRule(TextFixer& fixer, const FixRule& rule);      // 182
bool LinePrefixRule(TextFixer& fixer, const FixRule& rule);          // 183
bool LineSuffixRule(TextFixer& fixer, const FixRule& rule);          // 184
bool HtmlToTextRule(TextFixer& fixer, const FixRule& rule);          // 186
bool TextToHtmlRule(TextFixer& fixer, const FixRule& rule);          // 187

}  // namespace velisto

#pragma once

#include <string_view>

#include "settings/FixRule.h"

namespace velisto {

class TextFixer;

// Building blocks shared by several rules. Each reads fixer.Input(), writes
// fixer.Output() and returns whether the text changed.

// Kind bits of TrimLines.
inline constexpr int kTrimSpace = 1;
inline constexpr int kTrimFullWidthSpace = 2;  // TextFixer::FullWidthSpace()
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

// Loads "繁简表.tab" from the current directory into the fixer's cached table:
// line 1 the search entries, line 2 their replacements, both split at "/".
bool LoadTableFile(TextFixer& fixer);

enum class LineMark { Prefix, Suffix };
// Writes text before (Prefix) or after (Suffix) every line.
bool MarkLines(TextFixer& fixer, LineMark mark, std::string_view text);

// Rule operations, entered in the code table.
bool RemoveBlanksRule(TextFixer& fixer, const FixRule& rule);        // 101
bool RemoveSpacesRule(TextFixer& fixer, const FixRule& rule);        // 102
bool RemoveFullWidthRule(TextFixer& fixer, const FixRule& rule);     // 103
bool RemoveTabsRule(TextFixer& fixer, const FixRule& rule);          // 104
bool TrimBothEndsRule(TextFixer& fixer, const FixRule& rule);        // 105
bool TrimStartsRule(TextFixer& fixer, const FixRule& rule);          // 106
bool TrimStartSpacesRule(TextFixer& fixer, const FixRule& rule);     // 107
bool TrimStartFullWidthRule(TextFixer& fixer, const FixRule& rule);  // 108
bool TrimStartTabsRule(TextFixer& fixer, const FixRule& rule);       // 109
bool TrimEndsRule(TextFixer& fixer, const FixRule& rule);            // 110
bool IndentRule(TextFixer& fixer, const FixRule& rule);              // 111
bool IndentSpaceRule(TextFixer& fixer, const FixRule& rule);         // 112
bool IndentFullWidthRule(TextFixer& fixer, const FixRule& rule);     // 113
bool IndentTabRule(TextFixer& fixer, const FixRule& rule);           // 114
bool NoBlankLinesRule(TextFixer& fixer, const FixRule& rule);        // 115
bool AtMostOneBlankLineRule(TextFixer& fixer, const FixRule& rule);  // 116
bool OneBlankLineRule(TextFixer& fixer, const FixRule& rule);        // 117
bool JoinLinesRule(TextFixer& fixer, const FixRule& rule);           // 118
bool RepairParagraphsRule(TextFixer& fixer, const FixRule& rule);    // 119
bool HardWrapRule(TextFixer& fixer, const FixRule& rule);            // 120
bool AddBlankLinesRule(TextFixer& fixer, const FixRule& rule);       // 121
// Fixed character tables: 131-136, 139, 141-145, 150-154, 161-169, 174-179;
// 137 and 138 when Param1 is nonzero.
bool CharacterTableRule(TextFixer& fixer, const FixRule& rule);
bool DoubleQuotesRule(TextFixer& fixer, const FixRule& rule);       // 137
bool SingleQuotesRule(TextFixer& fixer, const FixRule& rule);       // 138
bool SimplifiedByTableRule(TextFixer& fixer, const FixRule& rule);  // 170
bool TraditionalRule(TextFixer& fixer, const FixRule& rule);        // 171
bool Big5ToGbkRule(TextFixer& fixer, const FixRule& rule);          // 172
bool GbkToBig5Rule(TextFixer& fixer, const FixRule& rule);          // 173
bool UpperCaseNumeralsRule(TextFixer& fixer, const FixRule& rule);  // 180
bool ReplaceListRule(TextFixer& fixer, const FixRule& rule);        // 181
bool ReplaceRegionsRule(TextFixer& fixer, const FixRule& rule);     // 182
bool LinePrefixRule(TextFixer& fixer, const FixRule& rule);         // 183
bool LineSuffixRule(TextFixer& fixer, const FixRule& rule);         // 184
bool SourceLayoutRule(TextFixer& fixer, const FixRule& rule);       // 185
bool HtmlToTextRule(TextFixer& fixer, const FixRule& rule);         // 186
bool TextToHtmlRule(TextFixer& fixer, const FixRule& rule);         // 187
bool DropFirstLinesRule(TextFixer& fixer, const FixRule& rule);     // 188
bool DropLastLinesRule(TextFixer& fixer, const FixRule& rule);      // 189

}  // namespace velisto

/*
 * Holds the English descriptions of the rule codes in one constant table and hands the whole table
 * out as a span. Nothing here runs a rule: the functions behind the codes are paired with them in
 * FixRuleCodes.cpp, and the two tables are kept in step by hand, so a code added or dropped there
 * needs the same change here. Parameter texts that several entries use are constants of their own,
 * so a change of wording reaches all those entries at once. A rule without parameters has an empty
 * string, not null, so callers can print both texts without a check.
 */
#include "fix/FixRuleNames.h"

#include <algorithm>
#include <iterator>

namespace velisto {
namespace {

// Kept ASCII, so that the list reads the same whatever the console's encoding.
// Blanks are spaces, full-width spaces and tabs; a line is the text between
// line breaks. The Chinese marks go by their Unicode names: corner brackets
// for U+300C/D, white corner brackets U+300E/F, tortoise shell brackets
// U+3014/5, angle brackets U+3008/9, double angle brackets U+300A/B.
constexpr const char* kToFullWidth =
    "Param1: 0 half-width to full-width, nonzero full-width to half-width";
// Shared by 137 and 138. The names of those entries describe the rule at Param1 0; a nonzero
// Param1 turns the direction round, so "137,Param1=1" is the one that gives straight double
// quotes. The same holds for the entries that use kToFullWidth.
constexpr const char* kAlternateOrStraight =
    "Param1: 0 straight quotes to curly ones, opening and closing in turn; nonzero curly "
    "quotes to straight";
// Shared by 188 and 189, which differ only in the end they cut from: "188,Param1=3" drops the
// first three lines, "189,Param1=3" the last three.
constexpr const char* kLineCount = "Param1: how many lines";

// Sorted by code; every code of the rule code table, and no other.
constexpr FixRuleName kNames[] = {
    {101, "remove spaces, full-width spaces and tabs everywhere", ""},
    {102, "remove spaces everywhere", ""},
    {103, "remove full-width spaces everywhere", ""},
    {104, "remove tabs everywhere", ""},
    {105, "trim spaces, full-width spaces and tabs at both line ends", ""},
    {106, "trim spaces, full-width spaces and tabs at line starts", ""},
    {107, "trim spaces at line starts", ""},
    {108, "trim full-width spaces at line starts", ""},
    {109, "trim tabs at line starts", ""},
    {110, "trim spaces, full-width spaces and tabs at line ends", ""},
    {111, "indent every non-blank line",
     "Param1: kinds added up, 1 space, 2 full-width space, 4 tab; Param2: count of each kind"},
    {112, "indent every non-blank line by one space", ""},
    {113, "indent every non-blank line by one full-width space", ""},
    {114, "indent every non-blank line by one tab", ""},
    {115, "remove blank lines", ""},
    {116, "keep at most one blank line in a row", ""},
    {117, "exactly one blank line between any two lines", ""},
    {118, "trim blanks of every line, then join all lines into one", ""},
    {119, "join lines at single breaks unless the next line is indented", ""},
    {120, "hard-wrap lines", "Param1: line width in bytes, a double-byte character counting 2"},
    {121, "add a blank line after every line but the last", ""},
    {131, "half-width , to full-width", kToFullWidth},
    {132, "half-width ; to full-width", kToFullWidth},
    {133, "half-width : to full-width", kToFullWidth},
    {134, "half-width ? to full-width", kToFullWidth},
    {135, "half-width ! to full-width", kToFullWidth},
    {136, "half-width , ; : ? ! to full-width", kToFullWidth},
    {137, "straight double quotes to alternating curly quotes", kAlternateOrStraight},
    {138, "straight single quotes to alternating curly quotes", kAlternateOrStraight},
    {139, "half-width . ( ) [ ] { } < > to full-width Chinese forms", kToFullWidth},
    {141, "half-width . to the full-width Chinese full stop", kToFullWidth},
    {142, "half-width ( ) to full-width", kToFullWidth},
    {143, "half-width [ ] to full-width tortoise shell brackets", kToFullWidth},
    {144, "half-width { } to full-width", kToFullWidth},
    {145, "half-width < > to full-width angle brackets", kToFullWidth},
    {150, "swap opening and closing curly quotes and corner brackets", ""},
    {151, "swap opening and closing curly double quotes", ""},
    {152, "swap opening and closing curly single quotes", ""},
    {153, "swap opening and closing corner brackets", ""},
    {154, "swap opening and closing white corner brackets", ""},
    {161, "corner brackets to curly double quotes", ""},
    {162, "white corner brackets to curly double quotes", ""},
    {163, "corner brackets to curly single quotes", ""},
    {164, "white corner brackets to curly single quotes", ""},
    {165, "curly double quotes to corner brackets", ""},
    {166, "curly double quotes to white corner brackets", ""},
    {167, "curly single quotes to corner brackets", ""},
    {168, "curly single quotes to white corner brackets", ""},
    {169, "half-width < > and angle brackets to double angle brackets", ""},
    {170, "traditional to simplified characters, then the table file", ""},
    {171, "simplified to traditional characters", ""},
    {172, "Big5 text to GBK", ""},
    {173, "simplified to traditional characters, then GBK to Big5", ""},
    {174, "full-width letters to half-width", ""},
    {175, "half-width letters to full-width", ""},
    {176, "upper-case ASCII letters to lower case", ""},
    {177, "lower-case ASCII letters to upper case", ""},
    {178, "full-width digits to half-width", ""},
    {179, "half-width digits to full-width", ""},
    {180, "a text that is a number to upper-case Chinese numerals", ""},
    {181, "find and replace by two lists",
     "Text1: search list; Text2: replacement list; Separator: list separator (0xFF: the two "
     "texts are one pair); Param3: nonzero exact case, 0 ASCII letters in any case"},
    {182, "replace every region from a start to an end marker",
     "Text1: start marker; Text3: end marker; Text2: replacement of the region, markers "
     "included; Param3: nonzero exact case, 0 ASCII letters in any case"},
    {183, "put a text before every line", "Text1: the text"},
    {184, "put a text after every non-blank line", "Text1: the text"},
    {185, "lay out program source in braces style", ""},
    {186, "HTML to plain text", ""},
    {187, "plain text to an HTML page",
     "Param3: 1 Text1 is the page head, else Text1 is the title in the default head; Text2: "
     "put after the head; Text3: put after the text"},
    {188, "drop the first lines", kLineCount},
    {189, "drop the last lines", kLineCount},
};

// Checked while compiling, so an entry put in the wrong place stops the build and listings come
// out by ascending code. Only the order is tested: whether the codes are the same as in the rule
// code table is left to whoever edits either one.
static_assert(std::is_sorted(std::begin(kNames), std::end(kNames),
                             [](const FixRuleName& a, const FixRuleName& b) {
                               // The check asks whether a later entry is less than the one before
                               // it. Gaps are therefore fine, as from 139 to 141, while 141
                               // followed by 139 fails. Two entries with the same code would pass.
                               return a.Code < b.Code;
                             }));

}  // namespace

// The span takes its length from the array, so a new entry shows up with no count to update. It
// owns nothing, but the table and its strings last as long as the program, so callers may keep the
// span or pointers from it. The entries are constant and cannot be changed through it.
std::span<const FixRuleName> FixRuleNames() { return kNames; }

}  // namespace velisto

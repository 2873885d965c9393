// HTML pages to plain text and plain text to an HTML page.
#include <functional>
#include <string>
#include <vector>

#include "fix/FixRules.h"
#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {
namespace {

using Step = std::function<bool(TextFixer&)>;

// Runs the steps one after the other, each reading the previous one's text.
// The last step's text stays in the output buffer, as a rule leaves it.
bool RunSteps(TextFixer& fixer, const std::vector<Step>& steps) {
  bool changed = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    // The swap makes the previous step's output the next one's input. It happens whatever that
    // step returned, so a step has to leave its full text in Output() even when it changed
    // nothing.
    if (i > 0) fixer.Swap();
    // Unlike ||, |= still calls the step once changed is true.
    changed |= steps[i](fixer);
  }
  return changed;
}

// Passed as exactCase, so that <BR> and <br> are treated alike.
constexpr bool kAnyCase = false;
constexpr char kListSeparator = '|';

// Replacements of the block tags and entities, in the order of their keys.
// The tags become CR LF whatever breaks the page had: those were only
// white space.
constexpr std::string_view kEntityValues =
    "\r\n|\r\n|\r\n|\r\n| |&| |<|>|\"|￡|￥|“|”|—|§|±|°|\r\n";
// Paired by position with the keys in HtmlToTextRule that lack the semicolon: a key added there
// needs its value at the same place here.
constexpr std::string_view kEntityValuesWithoutSemicolon = "&| |<|>|\"|￡|￥|“|”|—|§|±|°";

// The page's own line breaks in the form the text's have.
std::string InTextsForm(std::string page, std::string_view lineBreak) {
  if (lineBreak == "\r\n") return page;
  std::string out;
  out.reserve(page.size());
  for (size_t i = 0; i < page.size(); ++i) {
    // At the last character compare sees just that one, so it cannot match or read past the end. A
    // CR or LF standing alone is copied as it is.
    if (page.compare(i, 2, "\r\n") == 0) {
      out += lineBreak;
      ++i;
    } else {
      out += page[i];
    }
  }
  return out;
}

// The first <pre> ... </pre> region of the page, or "".
std::string SavePreformatted(TextFixer& fixer) {
  const TextBuffer& input = fixer.Input();
  std::string page(input.View());
  // The lowered copy serves only for searching. Changing single bytes keeps its length, so
  // positions found in it hold for page, whose original case is returned.
  std::string lower = page;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const size_t start = lower.find("<pre>");
  if (start == std::string::npos) return "";
  // 5 and 6 are the lengths of "<pre>" and "</pre>". In "x<PRE>a</PRE>" start is 1 and end is 7,
  // so 12 characters are returned, both tags included.
  const size_t end = lower.find("</pre>", start + 5);
  if (end == std::string::npos) return "";
  return page.substr(start, end + 6 - start);
}

// P is listed twice; CSS merges the two, so the indent of the first applies together with the size
// and line height of the second.
const char* const kStyleLines[] = {
    "P {\tTEXT-INDENT: 2em; FONT-FAMILY: \"宋体\"}\r\n",
    ".title {\tFONT-WEIGHT: bold; FONT-SIZE: 18pt; COLOR: #ff6666; TEXT-INDENT: 2em; "
    "FONT-FAMILY: \"楷体_GB2312\"}\r\n",
    ".title2 {\tFONT-WEIGHT: bold; FONT-SIZE: 14pt; COLOR: #ff6666; FONT-FAMILY: \"宋体\"}\r\n",
    ".booktitle {\tFONT-WEIGHT: bold; FONT-SIZE: 16pt; FONT-FAMILY: \"楷体_GB2312\"}\r\n",
    ".authorname {\tFONT-SIZE: 12pt; FONT-FAMILY: \"宋体\"}\r\n",
    ".headtitle {\tFONT-SIZE: 10pt; FONT-FAMILY: \"楷体_GB2312\"}\r\n",
    ".parttitle {\tFONT-SIZE: 12pt; FONT-FAMILY: \"楷体_GB2312\"}\r\n",
    ".paraword {\tFONT-SIZE: 12pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n",
    "BODY {\tFONT-SIZE: 10pt; FONT-FAMILY: \"宋体\"}\r\n",
    "PRE {\tFONT-SIZE: 12pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n",
    "BR {\tFONT-SIZE: 12pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n",
    "P {\tFONT-SIZE: 10pt; LINE-HEIGHT: 16pt; FONT-FAMILY: \"宋体\"}\r\n",
    "TABLE {\tFONT-SIZE: 12pt; FONT-FAMILY: \"宋体\"}\r\n",
    "TD {\tFONT-SIZE: 10pt; FONT-FAMILY: \"宋体\"}\r\n",
    "A:visited {\tCOLOR: black; TEXT-DECORATION: none}\r\n",
    "A:link {\tCOLOR: black; TEXT-DECORATION: none}\r\n",
    "A:hover {\tBACKGROUND-COLOR: #ffcccc; TEXT-DECORATION: underline}\r\n",
};

std::string DefaultPageHead(const std::string& title) {
  std::string head = "<HTML><HEAD><TITLE>Darnix 电子书专家 - " + title +
                     "</TITLE>\r\n<META http-equiv=Content-Type content=\"text/html; "
                     "CHARSET=gb2312\">\r\n<META http-equiv=Content-Language content=zh-CN>\r\n"
                     "</HEAD>\r\n<style>\r\n";
  for (const char* line : kStyleLines) head += line;
  head += "</style>\r\n<BODY text=#000000 bgColor=#ffffed>\r\n";
  return head;
}

}  // namespace

bool HtmlToTextRule(TextFixer& fixer, const FixRule&) {
  // Has to be taken before the steps run, because one of them deletes the line breaks that matter
  // inside <pre>.
  const std::string preformatted = SavePreformatted(fixer);
  const auto regions = [](const char* start, const char* end, const char* replacement) {
    return [=](TextFixer& f) { return ReplaceRegions(f, start, end, replacement, kAnyCase); };
  };
  // The order matters. Trimming needs the page's lines, so it precedes the deletion of CR and LF.
  // Tags with attributes are cut down to their bare form so that the replacement keys match: <p
  // class=x> becomes <p>, then CR LF. The space in "<p " keeps <pre> and <param> from being
  // caught. Title, style and script go together with their contents, since the final tag removal
  // would leave the text between the tags behind.
  std::vector<Step> steps = {
      [](TextFixer& f) { return TrimLines(f, TrimEnds::Both, kTrimSpace | kTrimTab); },
      regions("<p ", ">", "<p>"),
      regions("<hr ", ">", "<hr>"),
      regions("<br ", ">", "<br>"),
      regions("<title>", "</title>", ""),
      regions("<STYLE", "</STYLE>", ""),
      regions("<script", "</script>", ""),
      [](TextFixer& f) { return ReplaceList(f, "\r|\n", "", kListSeparator, kAnyCase); },
      [](TextFixer& f) {
        return ReplaceList(f,
                           "<p>|<br>|</p>|<tr>|</td>|&amp;|&nbsp;|&lt;|&gt;|&quot;|&pound;|&yen;|"
                           "&#8220;|&#8221;|&#8212;|&sect;|&plusmn;|&deg;|<hr>",
                           kEntityValues, kListSeparator, kAnyCase);
      },
      [](TextFixer& f) {
        // Comes after the list with semicolons: "&lt" also matches the start of "&lt;" and would
        // leave the ";" in the text.
        return ReplaceList(f,
                           "&amp|&nbsp|&lt|&gt|&quot|&pound|&yen|&#8220|&#8221|&#8212|&sect|"
                           "&plusmn|&deg",
                           kEntityValuesWithoutSemicolon, kListSeparator, kAnyCase);
      },
  };
  if (!preformatted.empty()) {
    // Puts the saved region, line breaks and all, in place of the flattened one. It stops after
    // the first region because only the first was saved. The reference is good because RunSteps
    // finishes before preformatted goes out of scope.
    steps.push_back([&preformatted](TextFixer& f) {
      return ReplaceRegions(f, "<pre>", "</pre>", preformatted, kAnyCase, true);
    });
  }
  // Has to be last: the steps above look for tags, and the restored region still carries its own
  // <pre> and </pre>, which are removed here.
  steps.push_back(regions("<", ">", ""));
  return RunSteps(fixer, steps);
}

bool TextToHtmlRule(TextFixer& fixer, const FixRule& rule) {
  std::vector<Step> steps = {
      [](TextFixer& f) {
        // Escaping comes before the <br> marks and the page frame are added, or their own "<" and
        // ">" would be escaped too. The result is not needed, since the last step changes the text
        // in any case.
        ReplaceList(f, "&| |\t|<|>|\"", "&amp;|&nbsp;|&nbsp;&nbsp;&nbsp;&nbsp;|&lt;|&gt;|&quot;",
                    kListSeparator, true);
        return true;
      },
      [](TextFixer& f) { return MarkLines(f, LineMark::Prefix, "<br>"); },
      [&rule](TextFixer& f) {
        const std::string_view lineBreak = scan::LineBreakOf(f.Form());
        // With Param3 at 1, Text1 is the complete page head; otherwise it is the title within the
        // default head. The built-in parts are written with CR LF and converted to the text's line
        // break, while the rule's own texts go in unchanged.
        std::string page =
            rule.Param3 == 1 ? rule.Text1 : InTextsForm(DefaultPageHead(rule.Text1), lineBreak);
        page += rule.Text2;
        // By now Input() holds the escaped and marked lines, as RunSteps has swapped the buffers
        // after each earlier step.
        page += f.Input().View();
        page += InTextsForm("</td></tr></table>\r\n", lineBreak);
        page += rule.Text3;
        page += InTextsForm("\r\n</body>\r\n</html>\r\n", lineBreak);
        f.Output().Assign(page);
        return true;
      },
  };
  return RunSteps(fixer, steps);
}

}  // namespace velisto

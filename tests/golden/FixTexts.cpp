/*
 * Joins the passages and some extra lines into one UTF-8 text with a fixed seed, then derives each
 * variant from that same string by replacing its line breaks, changing its code page, or both.
 */
#include "golden/FixTexts.h"

#include <random>

#include "golden/BookTexts.h"
#include "platform/Charsets.h"

namespace velisto::golden {
namespace {

// Every passage, then lines some rules look for: a bare number, program
// source, quotes of each kind, a break at the very end.
std::string AllPassages() {
  std::mt19937 random(3);
  std::string text;
  for (int passage = 0; passage < kPassages; ++passage)
    if (static_cast<Passage>(passage) != Passage::Long)
      text += TextOf(static_cast<Passage>(passage), random) + "\n";
  text += "2008\n";
  text += "void f(int x){if(x>1){g(\"{\");}else{h();}/* } */}\n";
  text += "\"一\" \"二\" '三' '四' “五” ‘六’ 「七」 『八』 <九> 《十》\n";
  text += "abc ABC ａｂｃ ＡＢＣ 012 ０１２\n\n";
  return text;
}

// Replaces each "\n" and copies everything else, including a "\r" before it: the "\r\n" inside the
// Mixed passage becomes "\r\r\n" with CR LF and "\r\r" with CR.
std::string WithBreaks(const std::string& text, const char* lineBreak) {
  std::string out;
  for (char c : text) c == '\n' ? out += lineBreak : out += c;
  return out;
}

std::string InCodePage(const std::string& utf8, int codePage) {
  return EncodeFromUtf16(DecodeToUtf16(utf8, kCodePageUtf8), codePage);
}

}  // namespace

std::vector<FixText> FixTexts() {
  const std::string text = AllPassages();
  return {
      {"gbk-crlf", InCodePage(WithBreaks(text, "\r\n"), kCodePageGbk), {}},
      {"gbk-lf", InCodePage(text, kCodePageGbk), {}},
      {"utf8-lf", text, {"--utf8"}},
      {"utf8-mark-cr", "\xEF\xBB\xBF" + WithBreaks(text, "\r"), {}},
      {"big5-crlf", InCodePage(WithBreaks(text, "\r\n"), kCodePageBig5), {}},
  };
}

}  // namespace velisto::golden

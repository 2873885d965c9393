/*
 * Checks the text written into XML: XmlText must escape markup, drop the characters and broken
 * bytes it does not let through, and leave the rest byte for byte. Every case also goes through
 * AppendXmlText, which must give the same result behind text already there. IsBlankText is tried
 * on its own, on spaces of several kinds and on characters that the escaping would drop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epub/XmlText.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

TEST(EpubXmlText, EscapesMarkupAndDropsWhatXmlForbids) {
  struct Case {
    const char* Name;
    // Strings and not char pointers, so that the NUL case keeps the bytes after its zero.
    std::string In, Out;
  };
  // A hex escape takes in every hex digit that follows, so literals are split before a "b". The
  // overlong forms all spell "<" (C0 BC is 0x3C) and must vanish rather than turn into markup. A
  // broken lead byte is dropped alone: in E4 "<" B8 the "<" is still seen and escaped.
  const std::vector<Case> cases = {
      {"markup", "a&b<c>\"d\"'e'", "a&amp;b&lt;c&gt;&quot;d&quot;'e'"},
      {"a reference stays text", "&amp;", "&amp;amp;"},
      {"outside the BMP and GBK", "𠀀𠮷😀 한국어 €", "𠀀𠮷😀 한국어 €"},
      {"tab and line breaks kept", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"C0 controls",
       "a\x01\x08\x0B\x0C\x1F"
       "b",
       "ab"},
      {"NUL", "a\0b"s, "ab"},
      {"DEL and C1",
       "a\x7F\xC2\x80\xC2\x9F"
       "b",
       "ab"},
      {"no-break space kept",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"U+FFFE and U+FFFF",
       "a\xEF\xBF\xBE\xEF\xBF\xBF"
       "b",
       "ab"},
      {"U+FFFD kept",
       "a\xEF\xBF\xBD"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"stray bytes",
       "a\x80\xBF\xFE\xFF"
       "b",
       "ab"},
      {"overlong forms",
       "a\xC0\xBC\xE0\x80\xBC\xF0\x80\x80\xBC"
       "b",
       "ab"},
      {"surrogate",
       "a\xED\xA0\x80\xED\xBF\xBF"
       "b",
       "ab"},
      {"past U+10FFFF",
       "a\xF4\x90\x80\x80\xF5\x80\x80\x80"
       "b",
       "ab"},
      {"cut short at the end", "a\xE4\xB8", "a"},
      {"cut short by ASCII",
       "\xE4<\xB8"
       "b",
       "&lt;b"},
      {"largest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      // Runs of Chinese characters are passed over whole: what ends a run is
      // looked at as ever.
      {"a run, then markup", "中文&字<", "中文&amp;字&lt;"},
      {"a run cut short at the end", "中文\xE5\xAD", "中文"},
      {"a run, then a surrogate", "中\xED\xA0\x80文", "中文"},
      {"a run, then U+FFFF", "中\xEF\xBF\xBF文", "中文"},
      {"a run, then an overlong form", "中\xE0\x80\xBC文", "中文"},
      {"a lead where a continuation goes", "\xE4\xE4\xB8\xAD", "中"},
      {"private use kept", "\xEE\x80\x80中", "\xEE\x80\x80中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(XmlText(c.In), c.Out);
    // The buffer starts with markup of its own, which must come through neither escaped nor
    // overwritten.
    std::string appended = "<x>";
    AppendXmlText(appended, c.In);
    EXPECT_EQ(appended, "<x>" + c.Out);
  }
}

TEST(EpubXmlText, BlankWhenNothingShows) {
  struct Case {
    std::string Text;
    bool Blank;
  };
  // Blank is judged by what would be left to see: a control character alone is blank, but one
  // followed by a full stop is not.
  const std::vector<Case> cases = {
      {"", true},
      {" \t", true},
      {"\xE3\x80\x80\xE3\x80\x80", true},          // ideographic spaces
      {"\xC2\xA0\xEF\xBB\xBF\xE2\x80\x8B", true},  // no-break, byte-order mark, zero width
      {" \x01\x7F\xFF\xEF\xBF\xBF ", true},        // only what is dropped
      {"\xE3\x80\x80"
       "a",
       false},
      {"\x01"
       ".",
       false},
      {"\xE4\xB8\x80", false},
      {"&", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBlankText(c.Text), c.Blank) << testing::PrintToString(c.Text);
}

}  // namespace
}  // namespace velisto

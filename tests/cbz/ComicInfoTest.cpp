/*
 * Compares the ComicInfo XML made from a title, a writer and a page count with the full expected
 * text, byte for byte, so indentation, element order and line ends count too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cbz/ComicInfo.h"

namespace velisto {
namespace {

constexpr std::string_view kStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<ComicInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
constexpr std::string_view kEnd = "  <LanguageISO>zh</LanguageISO>\n</ComicInfo>\n";

TEST(ComicInfo, TitleWriterAndPages) {
  struct Case {
    const char* Name;
    std::string Title, Writer;
    std::size_t Pages;
    std::string Elements;  // between the root's start and LanguageISO
  };
  // Markup characters are escaped, while the control byte 01 and the stray FF, which is not UTF-8,
  // vanish. The blank writer is a space, an ideographic space (E3 80 80) and a tab; like an empty
  // one it leaves out the Writer element.
  const std::vector<Case> cases = {
      {"plain", "海贼王 第1卷", "尾田荣一郎", 187,
       "  <Title>海贼王 第1卷</Title>\n  <Writer>尾田荣一郎</Writer>\n"
       "  <PageCount>187</PageCount>\n"},
      {"markup and bad bytes escaped or dropped", "<A&B> \"卷\"\x01", "X&Y\xFF", 3,
       "  <Title>&lt;A&amp;B&gt; &quot;卷&quot;</Title>\n  <Writer>X&amp;Y</Writer>\n"
       "  <PageCount>3</PageCount>\n"},
      {"no writer", "书", "", 1, "  <Title>书</Title>\n  <PageCount>1</PageCount>\n"},
      {"blank writer", "书", " \xE3\x80\x80\t", 12,
       "  <Title>书</Title>\n  <PageCount>12</PageCount>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ComicInfoXml(c.Title, c.Writer, c.Pages),
              std::string(kStart) + c.Elements + std::string(kEnd));
  }
}

}  // namespace
}  // namespace velisto

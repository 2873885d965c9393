/*
 * Checks the text that PrepareChapterText returns for a chapter's stored bytes, and the encoding
 * and file name it leaves on the content. Each test fills a table of cases, or a few single ones,
 * and sends them through Prepare, which builds settings, a chapter and loaded content from the
 * case, makes one call and gathers the results. Expected texts are UTF-8 literals, while the
 * stored bytes are mostly made by small helpers in GBK, Big5 or UTF-16. Every call of Prepare
 * builds its objects anew, so cases do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/Chapter.h"
#include "platform/Charsets.h"
#include "settings/ConversionSettings.h"
#include "settings/FixRule.h"
#include "support/CodePageText.h"
#include "text/CodePages.h"
#include "text/EncodedText.h"
#include "text/TextKind.h"
#include "writer/ChapterText.h"

namespace velisto {
namespace {

// Texts are written in UTF-8 here; stored byte texts are GBK or Big5.
std::string Gbk(std::string_view utf8) { return test::Gbk(utf8); }
// Goes by way of UTF-16, the form that both code page calls share.
std::string Big5(std::string_view utf8) {
  return EncodeFromUtf16(DecodeToUtf16(utf8, kCodePageUtf8), kCodePageBig5);
}
// Writes each unit low byte first, after the mark FF FE: "後" is U+5F8C and becomes 8C 5F.
// Characters beyond 16 bits keep their two units in order.
std::string Utf16LeWithBom(std::string_view utf8) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : DecodeToUtf16(utf8, kCodePageUtf8)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// A find-and-replace rule for one pair.
FixRule Replace(std::string_view from, std::string_view to) {
  FixRule rule;
  rule.Type = 181;
  // 0xFF occurs in no valid UTF-8 text, so neither side of the pair can contain it.
  rule.Separator = '\xFF';
  // Rule texts stay in UTF-8 while the stored chapters are GBK, so a rule can match only once the
  // chapter has been decoded.
  rule.Text1 = std::string(from);
  rule.Text2 = std::string(to);
  return rule;
}

// The defaults let a case name only what differs from an ordinary text chapter. Cases use
// designated initializers, which must follow the order of declaration, so moving a field here
// breaks the tables below.
struct Case {
  const char* name;
  std::string stored;    // the chapter's stored bytes, kind detected on load
  std::string expected;  // the prepared text
  std::string codePageIn = "default";
  std::string codePageOut = "default";
  int fixText = 1;
  int htm2Txt = 1;
  std::vector<FixRule> fixRules = {};
  std::uint8_t contentKind = kContentText;
  std::string extension = {};
  std::string fileName = {};  // FileName of the content before the call
  // When false, the call gets a null chapter, and contentKind and extension have no effect on the
  // case.
  bool withChapter = true;
  int textFormat = kTextFormatAnsi;
};

struct Prepared {
  std::string text;
  std::string fileName;  // of the content afterwards
  int encoding = -1;     // of the content afterwards
  // Read between the load and the call, so that a test can tell an encoding the call left alone
  // from one it changed.
  int encodingBefore = -1;
};

Prepared Prepare(const Case& c) {
  ConversionSettings settings;
  settings.CodePageIn = c.codePageIn;
  settings.CodePageOut = c.codePageOut;
  settings.FixText = c.fixText;
  settings.Htm2Txt = c.htm2Txt;
  settings.FixRules = c.fixRules;
  settings.TextFormat = c.textFormat;
  Chapter chapter;
  chapter.ContentKind = c.contentKind;
  chapter.Extension = c.extension;

  EncodedText content;
  content.LoadBytes(c.stored.data(), static_cast<std::int32_t>(c.stored.size()), -1, -1);
  // Set after the load, so the call sees the case's name whatever loading does to that field.
  content.FileName = c.fileName;
  Prepared out;
  out.encodingBefore = content.Encoding;
  std::unique_ptr<TextBuffer> text =
      PrepareChapterText(content, settings, c.withChapter ? &chapter : nullptr);
  // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
  // here, and the test below for null keeps the run going with an empty text; a case that expects
  // an empty text therefore still fails.
  EXPECT_NE(text, nullptr);
  if (text) out.text = std::string(text->View());
  out.fileName = content.FileName;
  out.encoding = content.Encoding;
  return out;
}

// ---------------------------------------------------------------------------
// Decoding, scripts and code pages

TEST(PrepareChapterTextTest, MapsScriptAndCodePageAsTheSettingsAsk) {
  // The same "为" becomes "爲" for traditional output within GBK but "為" for Big5 output, so the two
  // need separate cases. With "gbk traditional" the Big5 text "後來" stays as it is, and with "gbk"
  // alone it becomes "后来".
  const Case cases[] = {
      {.name = "default: simplified, ASCII untouched",
       .stored = Gbk("後髮臺與麼 ok\r\n"),
       .expected = "后发台与么 ok\r\n"},
      {.name = "traditional within GBK",
       .stored = Gbk("为后"),
       .expected = "爲後",
       .codePageOut = "traditional"},
      {.name = "Big5 to GBK keeping traditional forms",
       .stored = Big5("後來"),
       .expected = "後來",
       .codePageIn = "big5",
       .codePageOut = "gbk traditional"},
      {.name = "Big5 to GBK simplified",
       .stored = Big5("後來為 abc"),
       .expected = "后来为 abc",
       .codePageIn = "big5",
       .codePageOut = "gbk"},
      {.name = "GBK to Big5 traditional",
       .stored = Gbk("为后 abc"),
       .expected = "為後 abc",
       .codePageOut = "big5"},
      {.name = "gbk wins over big5 in one setting",
       .stored = Gbk("後來"),
       .expected = "后来",
       .codePageIn = "big5 gbk",
       .codePageOut = "gbk"},
      {.name = "UTF-8 without header read as UTF-8",
       .stored = "後來 abc",
       .expected = "后来 abc",
       .codePageIn = "utf-8"},
      {.name = "UTF-16 with FF FE", .stored = Utf16LeWithBom("後來"), .expected = "后来"},
      {.name = "UTF-16 stays UTF-16 when byte texts are UTF-8",
       .stored = Utf16LeWithBom("後來"),
       .expected = "后来",
       .codePageIn = "utf-8"},
      // "€" is one byte in GBK; the character after it is still one.
      {.name = "after a one-byte euro sign",
       .stored = Gbk("€与后"),
       .expected = "€與後",
       .codePageOut = "traditional"},
      {.name = "no chapter: still simplified",
       .stored = Gbk("後來"),
       .expected = "后来",
       .withChapter = false},
      {.name = "empty chapter", .stored = "", .expected = ""},
      {.name = "empty chapter, Big5 out", .stored = "", .expected = "", .codePageOut = "big5"},
      // Chapters that are not text are decoded and nothing else.
      {.name = "non-text chapter keeps its characters",
       .stored = Utf16LeWithBom("为后"),
       .expected = "为后",
       .codePageOut = "traditional",
       .contentKind = 1},
      {.name = "non-text chapter keeps its markup",
       .stored = Gbk("<p>後</p>"),
       .expected = "<p>後</p>",
       .contentKind = 2,
       .extension = ".htm"},
      {.name = "non-text chapter is not read as UTF-8",
       .stored = "中",
       .expected = "中",
       .codePageIn = "utf-8",
       .contentKind = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Prepare(c).text, c.expected);
  }
}

// A byte text's bytes that are no character of its code page come back as
// they were in ANSI output of that code page, and as "?" in any other.
TEST(PrepareChapterTextTest, BytesThatAreNoCharacterSurviveAnsiOutputInTheirCodePage) {
  // A first byte before a line break, and one that ends the text.
  const std::string stored = Gbk("甲") + "\x81\r\n" + Gbk("乙") + "\xFE";
  // The stored bytes are BC D7 81 0D 0A D2 D2 FE. 81 could begin a two-byte character, but 0D
  // cannot end one, so the line break must not be swallowed with it. The expected field stays
  // empty because the comparison is made on encoded bytes instead.
  Case ansi{.name = "ANSI", .stored = stored, .expected = ""};
  TextBuffer prepared;
  prepared.Assign(Prepare(ansi).text);
  // Encoding the prepared text back to GBK must give all eight bytes again, so the prepared text
  // has to carry 81 and FE through in some form.
  EXPECT_EQ(prepared.Encode(kKindAnsi, kCodePageGbk)->View(), stored);

  // Each stray byte becomes exactly one "?", and the line break after the first one stays.
  Case utf8{.name = "UTF-8", .stored = stored, .expected = "", .textFormat = kTextFormatUtf8};
  EXPECT_EQ(Prepare(utf8).text, "甲?\r\n乙?");
  // The text format is still ANSI here; the different output code page alone is enough to turn the
  // stray bytes into "?".
  Case big5{.name = "Big5", .stored = stored, .expected = "", .codePageOut = "big5"};
  EXPECT_EQ(Prepare(big5).text, "甲?\r\n乙?");
}

// ---------------------------------------------------------------------------
// HTML and fix rules

TEST(PrepareChapterTextTest, HtmlChaptersAndFixRules) {
  const std::string page = Gbk("<p>甲</p>");
  const std::string pageText = "<p>甲</p>";
  // Each of the two tags turns into a line break, one before the character and one after it.
  const std::string asText = "\r\n甲\r\n";
  // Order shows in the results. The rule for "</p>" finds nothing once the HTML rule has taken the
  // tags, so no "！" appears. "甲乙" becomes "乙乙" and then "丙丙"; with the two rules swapped it would
  // end as "乙丙". A rule that puts in "後來" still ends as "后来", because the script mapping comes
  // last. FixText 0 switches off the listed rules but not the HTML rule, and Htm2Txt 0 does the
  // reverse.
  const Case cases[] = {
      {.name = "extension .htm", .stored = page, .expected = asText, .extension = ".htm"},
      {.name = "extension .HTML", .stored = page, .expected = asText, .extension = ".HTML"},
      {.name = "extension .Htm", .stored = page, .expected = asText, .extension = ".Htm"},
      {.name = "extension .html", .stored = page, .expected = asText, .extension = ".html"},
      {.name = "file name .htm without chapter",
       .stored = page,
       .expected = asText,
       .fileName = "files\\002.htm",
       .withChapter = false},
      {.name = "not HTML: markup stays", .stored = page, .expected = pageText},
      {.name = "extension .htmx is not HTML",
       .stored = page,
       .expected = pageText,
       .extension = ".htmx"},
      {.name = "Htm2Txt 0 keeps markup",
       .stored = page,
       .expected = pageText,
       .htm2Txt = 0,
       .extension = ".htm"},
      {.name = "FixText 0: only the HTML rule",
       .stored = page,
       .expected = asText,
       .fixText = 0,
       .fixRules = {Replace("甲", "乙")},
       .extension = ".htm"},
      {.name = "HTML rule first, then the fix rules",
       .stored = page,
       .expected = "\r\n乙\r\n",
       .fixRules = {Replace("</p>", "！"), Replace("甲", "乙")},
       .extension = ".htm"},
      {.name = "fix rules without the HTML rule",
       .stored = page,
       .expected = "<p>乙</p>",
       .htm2Txt = 0,
       .fixRules = {Replace("甲", "乙")},
       .extension = ".htm"},
      {.name = "fix rules in their order",
       .stored = Gbk("甲乙"),
       .expected = "丙丙",
       .fixRules = {Replace("甲", "乙"), Replace("乙", "丙")}},
      {.name = "fix rules, then the simplified mapping",
       .stored = Gbk("甲"),
       .expected = "后来",
       .fixRules = {Replace("甲", "後來")}},
      {.name = "FixText 0 ignores the fix rules",
       .stored = Gbk("甲"),
       .expected = "甲",
       .fixText = 0,
       .fixRules = {Replace("甲", "乙")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Prepare(c).text, c.expected);
  }
}

// ---------------------------------------------------------------------------
// What the call leaves on the content

TEST(PrepareChapterTextTest, ContentKeepsItsEncodingAndItsFileName) {
  // The outer fileName is what the content must hold after the call, while the one inside input is
  // what it holds before. An extension on the chapter must not be turned into a file name, even
  // when the markup is converted.
  const struct {
    Case input;
    std::string fileName;
  } cases[] = {
      {{.name = "empty FileName stays empty",
        .stored = Gbk("<p>甲</p>"),
        .expected = "\r\n甲\r\n",
        .extension = ".htm"},
       ""},
      {{.name = "FileName kept",
        .stored = Gbk("甲"),
        .expected = "甲",
        .extension = ".htm",
        .fileName = "x/a.txt"},
       "x/a.txt"},
      {{.name = "UTF-8 read for this call only",
        .stored = "甲",
        .expected = "甲",
        .codePageIn = "utf-8",
        .extension = ".txt"},
       ""},
      {{.name = "non-text chapter: no file name",
        .stored = Gbk("甲"),
        .expected = "甲",
        .contentKind = 1,
        .extension = ".htm"},
       ""},
      {{.name = "no chapter: no file name",
        .stored = Gbk("甲"),
        .expected = "甲",
        .withChapter = false},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.name);
    const Prepared prepared = Prepare(c.input);
    // Comparing the text as well shows that the call did its work, and did not merely leave the
    // content alone.
    EXPECT_EQ(prepared.text, c.input.expected);
    EXPECT_EQ(prepared.fileName, c.fileName);
    // Every case here must load as ANSI, including the UTF-8 bytes without a header, or the next
    // check would not show an unchanged encoding. A case stored as UTF-16 does not fit in this
    // table.
    EXPECT_EQ(prepared.encodingBefore, kEncodingAnsi);
    EXPECT_EQ(prepared.encoding, kEncodingAnsi);
  }
}

}  // namespace
}  // namespace velisto

#include "writer/ChapterText.h"

#include <strings.h>

#include <string_view>

#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "platform/CodePageNames.h"
#include "text/ChineseScript.h"
#include "text/CodePages.h"
#include "text/TextKind.h"
#include "text/UnitScan.h"

namespace velisto {
namespace {

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

bool IsHtml(const EncodedText& content, const Chapter* chapter) {
  if (EndsWithNoCase(content.FileName, ".htm") || EndsWithNoCase(content.FileName, ".html"))
    return true;
  return chapter && (strcasecmp(chapter->Extension.c_str(), ".htm") == 0 ||
                     strcasecmp(chapter->Extension.c_str(), ".html") == 0);
}

// "gbk" is tested after "big5", so it wins when both appear; with neither,
// the process's code page.
int CodePageOf(const std::string& words) {
  int codePage = ProcessAnsiCodePage();
  if (Contains(words, "big5")) codePage = kCodePageBig5;
  if (Contains(words, "gbk")) codePage = kCodePageGbk;
  return codePage;
}

enum class ScriptMapping { None, Simplified, Traditional };

// The mapping a chapter takes once decoded: to traditional characters for
// Big5 output or traditional in its own code page, none from Big5 to GBK
// keeping the traditional ones, and to simplified characters otherwise.
ScriptMapping ScriptMappingOf(const ConversionSettings& settings) {
  const int source = CodePageOf(settings.CodePageIn);
  const int target = CodePageOf(settings.CodePageOut);
  const bool traditional = Contains(settings.CodePageOut, "traditional");
  if (target == kCodePageBig5 || (source == target && traditional))
    return ScriptMapping::Traditional;
  if (source == target || !traditional) return ScriptMapping::Simplified;
  return ScriptMapping::None;
}

void MapScript(TextBuffer& text, const ConversionSettings& settings) {
  switch (ScriptMappingOf(settings)) {
    case ScriptMapping::Traditional:
      return MapToTraditional(text);
    case ScriptMapping::Simplified:
      return MapToSimplified(text);
    case ScriptMapping::None:
      return;
  }
}

// A UTF-16 chapter that no rule reads is mapped while it is decoded, the
// same mapping at a fraction of the cost; null when it is left to MapScript.
std::unique_ptr<TextBuffer> MappedWhileDecoded(const EncodedText& content,
                                               const ConversionSettings& settings) {
  if (content.Encoding != kEncodingUtf16) return nullptr;
  const ScriptMapping mapping = ScriptMappingOf(settings);
  if (mapping == ScriptMapping::None) return nullptr;
  const std::size_t units =
      UnitsBeforeZero(content.Data(), static_cast<std::size_t>(content.Size() / 2));
  auto text = std::make_unique<TextBuffer>();
  text->Resize(0);
  if (mapping == ScriptMapping::Traditional)
    MapUtf16LeToTraditionalUtf8(content.Data(), units, *text);
  else
    MapUtf16LeToSimplifiedUtf8(content.Data(), units, *text);
  return text;
}

// The content as UTF-8. Byte texts going out in their own code page keep
// the bytes that decode to no character, so that such a book's ANSI output
// holds every byte it held.
std::unique_ptr<TextBuffer> Decoded(const EncodedText& content,
                                    const ConversionSettings& settings) {
  const int codePage = ByteTextCodePage(settings);
  if (content.Encoding != kEncodingAnsi || WritesUnicode(settings) ||
      codePage != AnsiOutputCodePage(settings))
    return content.ToUtf8(codePage);
  auto decoded = std::make_unique<TextBuffer>();
  const std::string_view bytes = content.View();
  decoded->Assign(DecodeKeepingBytes(bytes.substr(0, bytes.find('\0')), codePage));
  return decoded;
}

std::unique_ptr<TextBuffer> Prepare(EncodedText& content, const ConversionSettings& settings,
                                    const Chapter* chapter, bool letGo) {
  const int encoding = content.Encoding;
  const bool textChapter = !chapter || chapter->ContentKind == kContentText;
  std::vector<FixRule> rules;
  if (textChapter) {
    const bool html = IsHtml(content, chapter);
    rules = settings.BuildRuleArray(html);
    if (!settings.FixText && settings.Htm2Txt && html) rules.resize(1);
    // A book's byte texts may be UTF-8; UTF-16 chapters stay what they are.
    if (content.Encoding == kEncodingAnsi && Contains(settings.CodePageIn, "utf-8"))
      content.Encoding = kEncodingUtf8;
  }
  std::unique_ptr<TextBuffer> result;
  if (textChapter && rules.empty()) result = MappedWhileDecoded(content, settings);
  const bool mapped = result != nullptr;
  const bool byteText = content.Encoding == kEncodingAnsi;
  if (!result) result = Decoded(content, settings);
  content.Encoding = encoding;
  if (letGo) content.Resize(0);
  if (!textChapter) return result;

  if (!rules.empty()) {
    // ANSI output has the rules read what its code page holds of a Unicode
    // chapter, every character it lacks a "?".
    if (!WritesUnicode(settings) && !byteText)
      result->Assign(HeldInCodePage(result->View(), kCodePageAnsi));
    TextFixer fixer;
    fixer.SetText(result->Data());
    fixer.ApplyRules(rules);
    const std::string_view fixed = fixer.ResultText();
    result->Assign(fixed.substr(0, fixed.find('\0')));
  }
  if (!mapped) MapScript(*result, settings);
  return result;
}

}  // namespace

std::unique_ptr<TextBuffer> PrepareChapterText(EncodedText& content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter) {
  return Prepare(content, settings, chapter, false);
}

std::unique_ptr<TextBuffer> PrepareChapterText(std::unique_ptr<EncodedText> content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter) {
  return Prepare(*content, settings, chapter, true);
}

}  // namespace velisto

namespace velisto {

bool MapsToTraditional(const ConversionSettings& settings) {
  return Contains(settings.CodePageOut, "traditional") ||
         CodePageOf(settings.CodePageOut) == kCodePageBig5;
}

int AnsiOutputCodePage(const ConversionSettings& settings) {
  return CodePageOf(settings.CodePageOut);
}

std::string NameText(const ConversionSettings& settings, std::string_view title) {
  if (WritesUnicode(settings)) return std::string(title);
  return HeldInCodePage(title, kCodePageAnsi);
}

int ByteTextCodePage(const ConversionSettings& settings) {
  return Contains(settings.CodePageIn, "utf-8") ? kCodePageUtf8 : CodePageOf(settings.CodePageIn);
}

}  // namespace velisto

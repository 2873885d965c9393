#include "writer/ChapterText.h"

#include <strings.h>

#include <string_view>

#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "platform/CodePageNames.h"
#include "text/ChineseScript.h"
#include "text/CodePages.h"
#include "text/TextKind.h"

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

// "gbk" is tested after "big5", so it wins when both appear.
int CodePageOf(const std::string& words) {
  int codePage = ProcessAnsiCodePage();
  if (Contains(words, "big5")) codePage = kCodePageBig5;
  if (Contains(words, "gbk")) codePage = kCodePageGbk;
  return codePage;
}

enum class HeldMapping { None, Simplified, Traditional };

// The mapping a text held as UTF-8 takes: it was decoded from the source's
// code page on the way in and goes out as Unicode, so only the script is
// left to map.
HeldMapping HeldMappingOf(const ConversionSettings& settings) {
  const int source = CodePageOf(settings.CodePageIn);
  const int target = CodePageOf(settings.CodePageOut);
  const bool traditional = Contains(settings.CodePageOut, "traditional");
  if (target == kCodePageBig5 || (source == target && traditional)) return HeldMapping::Traditional;
  if (source == target || !traditional) return HeldMapping::Simplified;
  return HeldMapping::None;
}

void MapScript(TextBuffer& text, const ConversionSettings& settings) {
  if (TextsHeldAsUtf8()) {
    switch (HeldMappingOf(settings)) {
      case HeldMapping::Traditional:
        return MapToTraditional(text);
      case HeldMapping::Simplified:
        return MapToSimplified(text);
      case HeldMapping::None:
        return;
    }
  }
  const int source = CodePageOf(settings.CodePageIn);
  const int target = CodePageOf(settings.CodePageOut);
  const bool traditional = Contains(settings.CodePageOut, "traditional");
  if (source == target) {
    traditional ? MapToTraditional(text) : MapToSimplified(text);
  } else if (target == kCodePageGbk) {
    traditional ? Big5ToGbk(text) : Big5ToGbkSimplified(text);
  } else if (target == kCodePageBig5) {
    GbkToBig5Traditional(text);
  }
}

// A UTF-16 chapter to be held as UTF-8 that no rule reads is mapped while it
// is still UTF-16, the same mapping at a fraction of the cost. False when it
// is left to MapScript.
bool MapUtf16Content(EncodedText& content, const ConversionSettings& settings) {
  if (!TextsHeldAsUtf8() || content.Encoding != kEncodingUtf16) return false;
  const auto units = static_cast<std::size_t>(content.Size() / 2);
  switch (HeldMappingOf(settings)) {
    case HeldMapping::Traditional:
      MapUtf16LeToTraditional(content.Data(), units);
      break;
    case HeldMapping::Simplified:
      MapUtf16LeToSimplified(content.Data(), units);
      break;
    case HeldMapping::None:
      break;
  }
  return true;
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
    // The user's texts are stored in the process's code page; the fixer takes UTF-8.
    for (FixRule& rule : rules)
      for (std::string* text : {&rule.Text1, &rule.Text2, &rule.Text3})
        *text = Recode(*text, ProcessAnsiCodePage(), kCodePageUtf8);
    if (Contains(settings.CodePageIn, "utf-8")) content.Encoding = kEncodingUtf8;
  }
  // Content the caller is done with may be changed.
  const bool mapped = textChapter && letGo && rules.empty() && MapUtf16Content(content, settings);

  std::unique_ptr<TextBuffer> result = content.ToAnsi(kCodePageAnsi);
  content.Encoding = encoding;
  if (letGo) content.Resize(0);
  if (!textChapter) return result;

  if (!rules.empty()) {
    // The fixer works on UTF-8: text in the ANSI code page is decoded for it
    // and encoded back.
    const int codePage = ProcessAnsiCodePage();
    const bool held = TextsHeldAsUtf8();
    TextFixer fixer(codePage, held ? kCodePageUtf8 : codePage);
    if (held)
      fixer.SetText(result->Data());
    else
      fixer.SetText(Recode(result->Data(), codePage, kCodePageUtf8));
    fixer.ApplyRules(rules);
    std::string_view fixed = fixer.ResultText();
    fixed = fixed.substr(0, fixed.find('\0'));
    if (held)
      result->Assign(fixed);
    else
      result->Assign(Recode(fixed, kCodePageUtf8, codePage));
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

int ByteTextCodePage(const ConversionSettings& settings) {
  return Contains(settings.CodePageIn, "utf-8") ? kCodePageUtf8 : CodePageOf(settings.CodePageIn);
}

}  // namespace velisto

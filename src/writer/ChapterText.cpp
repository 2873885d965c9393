#include "writer/ChapterText.h"

#include <strings.h>

#include <optional>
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
  const bool byteText = content.Encoding == kEncodingAnsi;
  // A UTF-16 chapter is decoded looking for characters only traditional
  // texts use, so that a simplified one needs no second look before the
  // mapping leaves it as it is.
  bool mayBeTraditional = true;
  std::unique_ptr<TextBuffer> result;
  if (content.Encoding == kEncodingUtf16) {
    result = std::make_unique<TextBuffer>();
    result->Resize(0);
    mayBeTraditional = ScriptConverter::DecodeUtf16LeNoting(
        content.Data(),
        UnitsBeforeZero(content.Data(), static_cast<std::size_t>(content.Size() / 2)), *result);
  } else {
    result = Decoded(content, settings);
  }
  content.Encoding = encoding;
  if (letGo) content.Resize(0);
  if (!textChapter) return result;

  if (!rules.empty()) {
    // ANSI output has the rules read what its code page holds of a Unicode
    // chapter, every character it lacks a "?".
    if (!WritesUnicode(settings) && !byteText)
      result->Assign(HeldInCodePage(result->View(), kCodePageAnsi));
    TextFixer fixer(ProcessAnsiCodePage(),
                    WritesUnicode(settings) ? kCodePageUtf8 : ProcessAnsiCodePage());
    fixer.SetText(result->Data());
    fixer.ApplyRules(rules);
    const std::string_view fixed = fixer.ResultText();
    result->Assign(fixed.substr(0, fixed.find('\0')));
    mayBeTraditional = true;
  }
  const std::optional<ScriptMapping> mapping = ChapterScriptMapping(settings);
  if (mapping && (mayBeTraditional || mapping->To != ChineseForm::Simplified))
    ScriptConverter::For(*mapping).Convert(*result);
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

std::unique_ptr<TextBuffer> PrepareChapterText(const std::shared_ptr<EncodedText>& content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter) {
  return Prepare(*content, settings, chapter, true);
}

}  // namespace velisto

namespace velisto {

// The words of CodePageOut and CodePageIn that choose a mapping: "keep"
// none; "traditional", "taiwan" or "hongkong" the traditional form, Big5
// output Taiwan's unless "hongkong"; "idioms" Taiwan's words too; otherwise
// simplified, from Taiwan's or Hong Kong's text when CodePageIn says
// "taiwan", "big5" or "hongkong". From Big5 into GBK a traditional text
// stays as it is, as it always has.
std::optional<ScriptMapping> ChapterScriptMapping(const ConversionSettings& settings) {
  const std::string& out = settings.CodePageOut;
  const std::string& in = settings.CodePageIn;
  if (Contains(out, "keep")) return std::nullopt;
  const int source = CodePageOf(in);
  const int target = CodePageOf(out);
  const bool idioms = Contains(out, "idioms");
  const bool hongKong = Contains(out, "hongkong");
  const bool taiwan = Contains(out, "taiwan") || (target == kCodePageBig5 && !hongKong);
  const bool traditional = Contains(out, "traditional") || hongKong || taiwan;
  if (traditional && source != target && target != kCodePageBig5 && !hongKong && !taiwan)
    return std::nullopt;
  if (hongKong) return ScriptMapping{ChineseForm::HongKong};
  if (taiwan) return ScriptMapping{idioms ? ChineseForm::TaiwanIdioms : ChineseForm::Taiwan};
  if (traditional) return ScriptMapping{ChineseForm::Traditional};
  if (Contains(in, "hongkong"))
    return ScriptMapping{ChineseForm::Simplified, ChineseOrigin::HongKong};
  if (Contains(in, "taiwan") || source == kCodePageBig5)
    return ScriptMapping{ChineseForm::Simplified,
                         idioms ? ChineseOrigin::TaiwanIdioms : ChineseOrigin::Taiwan};
  return ScriptMapping{ChineseForm::Simplified};
}

std::string LanguageTag(const ConversionSettings& settings, std::string_view sample) {
  const std::optional<ScriptMapping> mapping = ChapterScriptMapping(settings);
  if (!mapping) return ScriptConverter::HoldsTraditionalOnly(sample) ? "zh-TW" : "zh-CN";
  switch (mapping->To) {
    case ChineseForm::Simplified:
      return "zh-CN";
    case ChineseForm::HongKong:
      return "zh-HK";
    case ChineseForm::Traditional:
    case ChineseForm::Taiwan:
    case ChineseForm::TaiwanIdioms:
      break;
  }
  return "zh-TW";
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

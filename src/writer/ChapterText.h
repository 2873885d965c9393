#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "book/Chapter.h"
#include "settings/ConversionSettings.h"
#include "text/ChineseScript.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"

namespace velisto {

// The code page of a book's byte texts as the settings name it ("gbk",
// "big5" or "utf-8" in CodePageIn), or the process's.
int ByteTextCodePage(const ConversionSettings& settings);

// The code page ANSI output is written in ("gbk" or "big5" in CodePageOut),
// or the process's.
int AnsiOutputCodePage(const ConversionSettings& settings);

// What of a UTF-8 title goes into output names: for ANSI output what the
// process's code page holds of it (a character it lacks as "?", which names
// then show as "_"), as ANSI output has always been named; all of it otherwise.
std::string NameText(const ConversionSettings& settings, std::string_view title);

// The mapping between simplified and traditional characters the settings
// ask for, of chapters and titles alike; none for "keep" (and for Big5 into
// GBK keeping traditional characters).
std::optional<ScriptMapping> ChapterScriptMapping(const ConversionSettings& settings);

// The language an output of the settings is in, as a BCP 47 tag: zh-CN,
// zh-TW or zh-HK to match the mapping; with none, the sample text's (zh-TW
// when it holds characters only traditional texts use).
std::string LanguageTag(const ConversionSettings& settings, std::string_view sample);

// Turns a chapter's stored content into output-ready UTF-8 text: decoded
// (byte texts from ByteTextCodePage), HTML turned into text and the book's
// fix rules applied (for text chapters), then mapped between simplified and
// traditional characters as CodePageIn and CodePageOut ask; the writer
// encodes it. chapter may be null. A chapter
// is HTML when its content's FileName or the chapter's extension says so.
// The content keeps its FileName and encoding.
std::unique_ptr<TextBuffer> PrepareChapterText(EncodedText& content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter);
// The same for content the caller is done with: its bytes are let go of as
// soon as they are decoded, so that a large chapter is not held twice while it
// is fixed and mapped.
std::unique_ptr<TextBuffer> PrepareChapterText(std::unique_ptr<EncodedText> content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter);
// The same for content held where others may still point at it but none
// will read it again (a chapter handed to a pool): its bytes are let go of
// as soon as they are decoded.
std::unique_ptr<TextBuffer> PrepareChapterText(const std::shared_ptr<EncodedText>& content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter);

}  // namespace velisto

#pragma once

#include <memory>

#include "book/Chapter.h"
#include "settings/ConversionSettings.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"

namespace velisto {

// The code page of a book's byte texts as the settings name it ("gbk",
// "big5" or "utf-8" in CodePageIn), or the process's.
int ByteTextCodePage(const ConversionSettings& settings);

// Whether the chapters are mapped to traditional characters.
bool MapsToTraditional(const ConversionSettings& settings);

// Turns a chapter's stored content into output-ready ANSI text: decoded,
// HTML turned into text and the book's fix rules applied (for text chapters),
// then mapped between simplified and traditional characters and between GBK
// and Big5 as CodePageIn and CodePageOut ask. chapter may be null. A chapter
// is HTML when its content's FileName or the chapter's extension says so.
// The content keeps its FileName and encoding.
std::unique_ptr<TextBuffer> PrepareChapterText(EncodedText& content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter);
// The same for content the caller is done with: its bytes are let go of as
// soon as they are ANSI, so that a large chapter is not held twice while it
// is fixed and mapped.
std::unique_ptr<TextBuffer> PrepareChapterText(std::unique_ptr<EncodedText> content,
                                               const ConversionSettings& settings,
                                               const Chapter* chapter);

}  // namespace velisto

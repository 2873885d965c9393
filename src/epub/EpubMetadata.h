#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// What an EPUB says about its book. Texts are UTF-8.
struct EpubMetadata {
  std::string Title;      // blank: "未命名"
  std::string Creator;    // empty: no dc:creator
  std::string Publisher;  // empty: no dc:publisher
  // The date as the book gives it, free text ("2007-5-3", "2007年"); written
  // only when it reads as a W3CDTF date (see W3cDateOf).
  std::string Date;
  std::string Language;    // a BCP 47 tag: "zh-CN" or "zh-TW"
  std::string Identifier;  // the book's unique identifier, e.g. from BookIdentifierOf
  // Seconds since 1970 UTC: dcterms:modified and every archive entry's time.
  std::int64_t Modified = 0;
  // A book of picture pages, each the size of its picture (rendition:layout
  // pre-paginated), rather than chapters of text: see EpubWriter.
  bool FixedLayout = false;
  // Written top to bottom in columns from right to left (writing-mode
  // vertical-rl, pages turned to the left), as traditional books are; a
  // book of text only.
  bool Vertical = false;
};

}  // namespace velisto

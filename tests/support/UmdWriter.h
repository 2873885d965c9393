#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velisto::test {

// Builds UMD files byte by byte, so fixtures are made from code.
class UmdBuilder {
 public:
  UmdBuilder& Magic();
  // A chunk with its length byte computed from the data, unless lengthByte >= 0.
  UmdBuilder& Chunk(std::uint16_t type, const std::string& data, int lengthByte = -1);
  UmdBuilder& Block(const std::string& payload, std::uint32_t check = 0);
  // A block whose length field says `length`, whatever follows.
  UmdBuilder& BlockHead(std::uint32_t length, std::uint32_t check = 0);
  UmdBuilder& Raw(const std::string& bytes);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Little-endian helpers for fixtures.
std::string U16(std::uint16_t v);
std::string U32(std::uint32_t v);
// UTF-8 text as UTF-16LE bytes.
std::string Utf16Le(const std::string& utf8);
// One complete zlib stream.
std::string Zlib(const std::string& bytes);

struct UmdChapterSource {
  std::string Title;  // UTF-8
  std::string Text;   // UTF-8; "\n" ends a paragraph (U+2029 in the book)
};

// A whole, well-formed UMD book.
struct UmdSource {
  std::string Title = "书名";  // UTF-8; empty: no title chunk
  std::string Author = "作者";
  // The further descriptions, in their chunks' order after the author (year,
  // month, day, category, publisher, vendor); empty ones are not written.
  std::vector<std::string> Descriptions = {};
  std::uint8_t Kind = 1;
  std::vector<UmdChapterSource> Chapters;
  std::string Cover;  // bytes; empty: no cover
  // A picture book's pictures, as stored blocks; not empty: a picture book
  // (kind 2), and the chapters are not written.
  std::vector<std::string> Pictures;
  std::size_t BlockTextBytes = 32768;  // UTF-16LE text per content block
  bool ContentLength = true;           // false: no content-length chunk
};

// A book of `chapters` chapters ("第1章" ...) of varied Chinese text, a line
// break after every 40 characters, so that it deflates poorly; the same
// text for the same seed.
UmdSource VariedBook(const std::string& title, int chapters, int charsPerChapter, unsigned seed);

std::string WriteUmd(const UmdSource& source);
std::string WritePictureUmd(const UmdSource& source);
// The book text of a source as the reader collects it: UTF-16LE bytes.
std::string UmdText(const UmdSource& source);

}  // namespace velisto::test

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velisto {

// GBK's and Big5's characters both ways as two look-up tables, taken from
// ICU's converter once per process: a book's text is encoded and decoded by
// looking each character up, several times quicker than a converter. The
// tables give exactly what the converter gives; a text they cannot take
// whole (bytes that are not UTF-8 or not the code page's, characters the
// converter would need its callbacks for) is left to the converter, and
// the functions below say so by returning false.
class DoubleByteTables {
 public:
  // The tables of codePage (936 or 950; 0 the process's), or null for any
  // other code page.
  static const DoubleByteTables* For(int codePage);

  // UTF-8 text into the code page, appended to out: a character the code
  // page lacks as "?", one beyond the BMP as one "?", the stand-in of a
  // kept byte (see DecodeKeepingBytes) as that byte. False, with out as it
  // was, when the text is not valid UTF-8 otherwise.
  bool Encode(std::string_view utf8, std::string& out) const;
  // The same into out, which has room for utf8.size() bytes (no character
  // takes more): the length written, or npos.
  std::size_t EncodeInto(std::string_view utf8, char* out) const;
  // Bytes of the code page as UTF-8, appended to out. False, with out as it
  // was, when a byte or pair of bytes is no character of the code page.
  bool Decode(std::string_view bytes, std::string& out) const;
  // The bytes UTF-8 text takes in the code page, as Encode writes it; false
  // when Encode would be.
  bool CountBytes(std::string_view utf8, std::size_t& count) const;

  explicit DoubleByteTables(int codePage);

 private:
  // A BMP character's bytes: below 0x100 one byte, otherwise two (first
  // byte high).
  std::vector<std::uint16_t> fromUnicode_;
  // A byte or pair's character (pairs indexed first byte high); kNone for
  // none, kFirstByte for a byte that starts a pair.
  std::vector<char16_t> toUnicode_;
};

}  // namespace velisto

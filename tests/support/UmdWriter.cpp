/*
 * Builds UMD books in memory from a UmdSource. UmdBuilder appends chunks, which start with '#',
 * and blocks, which start with '$', to one string, and its methods return the builder so that
 * calls chain in file order. WriteUmd writes the descriptions, chapter offsets, titles, compressed
 * text and index in turn, and hands a source with pictures to WritePictureUmd. UmdText yields the
 * uncompressed text that the offsets and blocks refer to.
 */
#include "support/UmdWriter.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/Charsets.h"

namespace velisto::test {

// Low byte first: 0x1234 gives 34 12. The braces make a two-character string, so zero bytes are
// kept.
std::string U16(std::uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

std::string Utf16Le(const std::string& utf8) {
  std::string out;
  for (char16_t u : DecodeToUtf16(utf8, kCodePageUtf8)) out += U16(u);
  return out;
}

std::string Zlib(const std::string& bytes) {
  // Room for the worst case; compress then sets size to the bytes it really wrote, and out is cut
  // to that.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != Z_OK)
    throw std::runtime_error("compress failed");
  out.resize(size);
  return out;
}

UmdBuilder& UmdBuilder::Magic() {
  bytes_ += std::string("\x89\x9B\x9A\xDE", 4);
  return *this;
}

UmdBuilder& UmdBuilder::Chunk(std::uint16_t type, const std::string& data, int lengthByte) {
  bytes_ += '#';
  bytes_ += U16(type);
  bytes_ += '\0';
  // The length counts the five bytes before the data as well: '#', two of type, the zero and the
  // length itself. Four bytes of data give 9. One byte holds it, so data may have up to 250 bytes.
  bytes_ += static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(data.size()) + 5);
  bytes_ += data;
  return *this;
}

UmdBuilder& UmdBuilder::Block(const std::string& payload, std::uint32_t check) {
  // The length includes the nine bytes of the head: '$', four of check and four of length.
  BlockHead(static_cast<std::uint32_t>(payload.size() + 9), check);
  bytes_ += payload;
  return *this;
}

UmdBuilder& UmdBuilder::BlockHead(std::uint32_t length, std::uint32_t check) {
  bytes_ += '$';
  bytes_ += U32(check);
  bytes_ += U32(length);
  return *this;
}

UmdBuilder& UmdBuilder::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

std::string UmdText(const UmdSource& source) {
  std::string text;
  for (const UmdChapterSource& chapter : source.Chapters) {
    std::string body = Utf16Le(chapter.Text);
    // Steps by whole UTF-16 units, so that 0A 00 lying across two characters is not taken for a
    // line break. The replacement is as long as what it replaces, which keeps the chapter offsets
    // in WriteUmd right.
    for (size_t i = 0; i + 1 < body.size(); i += 2) {
      if (body[i] == '\n' && body[i + 1] == '\0') body.replace(i, 2, "\x29\x20", 2);
    }
    text += body;
  }
  return text;
}

UmdSource VariedBook(const std::string& title, int chapters, int charsPerChapter, unsigned seed) {
  static const char* const kWords[] = {"春", "夏", "秋", "冬", "山", "水", "云", "月", "花", "鸟",
                                       "风", "雨", "江", "湖", "人", "家", "天", "地", "日", "星"};
  UmdSource source;
  source.Title = title;
  for (int c = 0; c < chapters; ++c) {
    std::string text;
    for (int i = 0; i < charsPerChapter; ++i) {
      // Unsigned arithmetic wraps, so a seed gives the same text everywhere. The higher bits pick
      // the word, as the low bits of such a generator repeat after few steps.
      seed = seed * 1103515245 + 12345;
      text += kWords[(seed >> 16) % 20];
      if (i % 40 == 39) text += "\n";
    }
    source.Chapters.push_back({"第" + std::to_string(c + 1) + "章", text + "\n"});
  }
  return source;
}

namespace {

void WriteDescriptions(UmdBuilder& umd, const std::vector<std::string>& descriptions) {
  constexpr std::uint16_t kFirstAfterAuthor = 4;
  // An empty description still uses up its number: with the second of three empty, chunks 4 and 6
  // are written.
  for (std::size_t i = 0; i < descriptions.size(); ++i)
    if (!descriptions[i].empty())
      umd.Chunk(static_cast<std::uint16_t>(kFirstAfterAuthor + i), Utf16Le(descriptions[i]));
}

}  // namespace

std::string WriteUmd(const UmdSource& source) {
  if (!source.Pictures.empty()) return WritePictureUmd(source);
  const std::string text = UmdText(source);
  std::string offsets, titles;
  std::uint32_t at = 0;
  for (const UmdChapterSource& chapter : source.Chapters) {
    // Offsets are bytes into the uncompressed UTF-16LE text: after a first chapter "ab\n" the
    // second starts at 6.
    offsets += U32(at);
    std::string body = Utf16Le(chapter.Text);
    at += static_cast<std::uint32_t>(body.size());
    const std::string title = Utf16Le(chapter.Title);
    // The title's length in bytes, not characters, must fit one byte: at most 127 UTF-16 units.
    titles += static_cast<char>(title.size());
    titles += title;
  }

  UmdBuilder umd;
  umd.Magic().Chunk(1, std::string{static_cast<char>(source.Kind)} + U16(0x1234));
  if (!source.Title.empty()) umd.Chunk(2, Utf16Le(source.Title));
  if (!source.Author.empty()) umd.Chunk(3, Utf16Le(source.Author));
  WriteDescriptions(umd, source.Descriptions);
  if (source.ContentLength) umd.Chunk(11, U32(static_cast<std::uint32_t>(text.size())));
  umd.Chunk(0x83, U32(0x3001)).Block(offsets, 0x3001);
  umd.Chunk(0x84, U32(0x3002)).Block(titles, 0x3002);
  std::string index;
  // Blocks are cut by size, regardless of chapters, and the last may be shorter. BlockTextBytes
  // must not be 0, or from would not advance.
  for (size_t from = 0; from < text.size(); from += source.BlockTextBytes) {
    umd.Block(Zlib(text.substr(from, source.BlockTextBytes)), 0x4000 + static_cast<int>(from));
    // The index repeats the blocks' check values in their order; they differ because from does.
    index += U32(0x4000 + static_cast<int>(from));
    umd.Chunk(10, U32(0x7777));  // between blocks, as real books have it
  }
  umd.Chunk(0x81, U32(0x3003)).Block(index, 0x3003);
  if (!source.Cover.empty()) umd.Chunk(0x82, std::string(1, '\x01')).Block(source.Cover, 0x3004);
  umd.Chunk(0x0C, U32(0));
  return umd.Bytes();
}

std::string WritePictureUmd(const UmdSource& source) {
  UmdBuilder umd;
  umd.Magic().Chunk(1, std::string{'\x02'} + U16(0x1234));
  if (!source.Title.empty()) umd.Chunk(2, Utf16Le(source.Title));
  if (!source.Author.empty()) umd.Chunk(3, Utf16Le(source.Author));
  WriteDescriptions(umd, source.Descriptions);
  umd.Chunk(0x0E, std::string(1, '\x01'));
  std::string index;
  for (size_t i = 0; i < source.Pictures.size(); ++i) {
    umd.Block(source.Pictures[i], 0x5000 + static_cast<int>(i));
    index += U32(0x5000 + static_cast<int>(i));
  }
  umd.Chunk(0x81, U32(0x3003)).Block(index, 0x3003);
  if (!source.Cover.empty()) umd.Chunk(0x82, std::string(1, '\x01')).Block(source.Cover, 0x3004);
  umd.Chunk(0x0C, U32(0));
  return umd.Bytes();
}

}  // namespace velisto::test

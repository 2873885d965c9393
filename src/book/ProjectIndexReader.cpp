/*
 * Parses a project index from a byte stream into settings and a chapter list. After the header
 * check, ReadProjectIndex walks the marked records: rule and chapter sections are followed by
 * their entries, and other known tags go through the tag table to StoreTag. Reads advance one
 * shared stream position, so fields must be read in file order. Values are stored as they are met,
 * and settings without a record keep what the caller passed in.
 */
#include <algorithm>
#include <cstring>

#include "book/IndexTags.h"
#include "book/ProjectIndex.h"
#include "streams/FileByteStream.h"
#include "streams/LittleEndian.h"
#include "streams/MemoryByteStream.h"
#include "text/Utf16Text.h"

namespace velisto {
namespace {

// Versions 2000 to 2999 are accepted.
constexpr std::int16_t kFirstUnknownVersion = 3000;

// Reads up to n bytes, never more than the stream still holds.
std::string ReadUpTo(ByteStream& stream, std::int64_t n) {
  const std::int64_t left = std::int64_t{stream.GetLength()} - stream.Tell();
  // Clamped before the string is allocated, so a huge declared length costs no more memory than
  // the stream has bytes left.
  if (n > left) n = left;
  // A declared record length below its own head arrives here negative and reads nothing.
  if (n <= 0) return {};
  std::string bytes(static_cast<size_t>(n), '\0');
  bytes.resize(stream.Read(bytes.data(), 1, static_cast<std::uint32_t>(n)));
  return bytes;
}

template <typename T>
T ReadNumber(ByteStream& stream) {
  // The size passed on tells the decoder how many bytes really arrived, which at the stream's end
  // can be fewer than T needs.
  const std::string bytes = ReadUpTo(stream, sizeof(T));
  return GetLittleEndian<T>(bytes.data(), bytes.size());
}

bool HasMore(ByteStream& stream) { return stream.Tell() < stream.GetLength(); }

// A text's UTF-16 bytes after their one-byte length.
std::string ReadShortTextBytes(ByteStream& stream) {
  // The length counts bytes, not UTF-16 units: 254 stands for 127 units.
  const int n = stream.GetByte();
  if (n <= 0) return {};
  return ReadUpTo(stream, n);
}

// Reads `count` texts, keeps the first `wanted` of them. Bytes that one of
// the first kMaxKeptTexts had give its text again, without converting them
// twice: a chapter's caption is most often its title.
constexpr int kMaxKeptTexts = 8;
// The count comes from the file. Texts beyond `wanted` are still read, to leave the stream at the
// next entry; with fewer, the remaining targets keep their values.
void ReadTexts(ByteStream& stream, std::string* texts[], int wanted) {
  const int count = stream.GetByte();
  std::string kept[kMaxKeptTexts];
  for (int i = 0; i < count; ++i) {
    std::string bytes = ReadShortTextBytes(stream);
    if (i >= wanted) continue;
    if (i >= kMaxKeptTexts) {
      *texts[i] = Utf16LeBytesToAnsi(bytes);
      continue;
    }
    // find gives i when no earlier text has these bytes. For a chapter whose caption (2) equals
    // its title (0), same is 0 and the title's converted text is copied.
    const int same = static_cast<int>(std::find(kept, kept + i, bytes) - kept);
    *texts[i] = same < i ? *texts[same] : Utf16LeBytesToAnsi(bytes);
    kept[i] = std::move(bytes);
  }
}

// The 6 skipped bytes and 8 bytes of fields make up kRuleEntryFixedSize, 14.
FixRule ReadRuleEntry(ByteStream& stream) {
  ReadUpTo(stream, 2 + 4);  // marker, entry number, fixed size: not checked
  FixRule rule;
  rule.Type = ReadNumber<std::uint16_t>(stream);
  rule.Param3 = ReadNumber<std::uint8_t>(stream);
  rule.Separator = static_cast<char>(ReadNumber<std::uint8_t>(stream));
  rule.Param1 = ReadNumber<std::int16_t>(stream);
  rule.Param2 = ReadNumber<std::int16_t>(stream);
  std::string* texts[] = {&rule.Text1, &rule.Text2, &rule.Text3};
  ReadTexts(stream, texts, kRuleTextCount);
  return rule;
}

// The 10 skipped bytes and the 48-byte block make up kChapterEntryFixedSize, 58.
Chapter ReadChapterEntry(ByteStream& stream) {
  ReadUpTo(stream, 2 + 4 + 4);  // marker, entry number, fixed size, 0
  Chapter c;
  c.Number = ReadNumber<std::uint32_t>(stream);
  c.Reserved = ReadNumber<std::uint32_t>(stream);
  c.Size = ReadNumber<std::uint32_t>(stream);
  c.OriginalSize = ReadNumber<std::uint32_t>(stream);
  c.CreateTime = ReadNumber<std::int64_t>(stream);
  c.ModifyTime = ReadNumber<std::int64_t>(stream);
  c.Reserved2 = ReadNumber<std::uint32_t>(stream);
  c.ContentKind = ReadNumber<std::uint8_t>(stream);
  c.Storage = ReadNumber<std::int8_t>(stream);
  c.Reserved3 = ReadNumber<std::uint8_t>(stream);
  c.IsOutside = ReadNumber<std::uint8_t>(stream);
  c.Reserved4[0] = ReadNumber<std::uint32_t>(stream);
  c.Reserved4[1] = ReadNumber<std::uint32_t>(stream);
  // File order, which differs from the struct's: Caption comes before SourceName.
  std::string* texts[] = {&c.Title, &c.StoredName, &c.Caption, &c.SourceName, &c.Note};
  ReadTexts(stream, texts, kChapterTextCount);
  return c;
}

void StoreTag(const IndexTag& tag, const std::string& data, ConversionSettings& s) {
  switch (tag.Data) {
    case TagData::Text:
    case TagData::TextIfSet:
      s.*tag.Text = Utf16LeBytesToAnsi(data);
      break;
    case TagData::Number:
      s.*tag.Number = GetLittleEndian<std::int32_t>(data.data(), data.size());
      break;
    case TagData::Byte:
      // Going through uint8_t keeps the number in 0 to 255, where a signed char could turn
      // negative.
      s.*tag.Number = data.empty() ? 0 : static_cast<std::uint8_t>(data[0]);
      break;
    case TagData::PictureData: {
      Picture& picture = s.*tag.Image;
      picture.SetData(reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
      break;
    }
    case TagData::PictureKind:
      (s.*tag.Image).ImageKind = GetLittleEndian<std::int32_t>(data.data(), data.size());
      break;
    case TagData::RuleSection:
    case TagData::ChapterSection:
    case TagData::TotalLength:
      break;  // handled by the caller
  }
}

}  // namespace

int ReadProjectIndex(ByteStream& stream, ConversionSettings& settings,
                     std::vector<Chapter>& chapters) {
  char header[kIndexHeaderSize] = {};
  const bool complete = stream.Read(header, 1, sizeof header) == sizeof header;
  const auto version = GetLittleEndian<std::int16_t>(header + kIndexMagicSize);
  // The version follows the 6 magic bytes; the rest of the header isn't checked. Nothing has been
  // stored yet, so a refusal leaves both outputs untouched.
  if (!complete || std::memcmp(header, kIndexMagic, kIndexMagicSize) != 0 ||
      version < kIndexVersion || version >= kFirstUnknownVersion) {
    stream.Close();
    return 0;
  }

  for (;;) {
    const int b = stream.GetByte();
    // The mask makes -1 and a real 0xFF byte alike: either one ends the index.
    if ((b & 0xFF) == 0xFF) break;
    // Stray bytes between records are skipped one at a time until the next marker.
    if (b != kRecordMarker) continue;

    const auto tag = ReadNumber<std::uint16_t>(stream);
    const auto form = ReadNumber<std::uint8_t>(stream);
    // The stored length includes the record's head: 5 bytes in short form (marker, tag, form, one
    // length byte), 8 in long form. A short length of 9 thus leaves 4 data bytes, one number.
    // Signed 64 bits let a too small length go negative instead of wrapping.
    std::int64_t dataLength;
    if (form <= kSectionForm)
      dataLength = std::int64_t{ReadNumber<std::uint8_t>(stream)} - kShortRecordHead;
    else
      dataLength = std::int64_t{ReadNumber<std::uint32_t>(stream)} - kLongRecordHead;
    const std::string data = ReadUpTo(stream, dataLength);

    // Means a count for the two section tags only; other records ignore it.
    const std::uint32_t count = GetLittleEndian<std::uint32_t>(data.data(), data.size());
    if (tag == kTagRules) {
      // A repeated section replaces the earlier list instead of adding to it.
      settings.FixRules.clear();
      for (std::uint32_t i = 0; i < count && HasMore(stream); ++i)
        settings.FixRules.push_back(ReadRuleEntry(stream));
    } else if (tag == kTagChapters) {
      chapters.clear();
      // Room for the records the index can really hold, whatever it says.
      constexpr std::int64_t kSmallestEntry = 10 + kChapterBlockSize + 1;
      // The smallest entry is 59 bytes, so with 590 left a declared count of 1000000 reserves 10.
      const std::int64_t left = std::int64_t{stream.GetLength()} - stream.Tell();
      chapters.reserve(static_cast<size_t>(std::min<std::int64_t>(count, left / kSmallestEntry)));
      for (std::uint32_t i = 0; i < count && HasMore(stream); ++i)
        chapters.push_back(ReadChapterEntry(stream));
    } else if (const IndexTag* known = FindIndexTag(tag)) {
      // An unknown tag needs no handling, since its data has already been read past.
      StoreTag(*known, data, settings);
    }
    // Tested after the record is handled; the total length record, 4095, ends the loop here.
    if (tag > kLastTag) break;
  }

  // Done after the loop, as the JAR names (54, 55) come later in the table than the book's own (1,
  // 2).
  if (settings.JarBookTitle.empty()) settings.JarBookTitle = settings.BookTitle;
  if (settings.JarFileName.empty()) settings.JarFileName = settings.BookFileName;
  stream.Close();
  return 1;
}

int ReadProjectIndexFromMemory(const std::vector<std::uint8_t>& bytes,
                               ConversionSettings& settings, std::vector<Chapter>& chapters) {
  // The constructor takes a non-const pointer; reading is all that is done with the stream here.
  MemoryByteStream stream(const_cast<std::uint8_t*>(bytes.data()),
                          static_cast<std::int32_t>(bytes.size()));
  return ReadProjectIndex(stream, settings, chapters);
}

int ReadProjectIndexFromFile(const std::string& path, ConversionSettings& settings,
                             std::vector<Chapter>& chapters) {
  FileByteStream stream;
  // A file that can't be opened gives the same 0 as one that is no index.
  if (!stream.Open(path, "rb")) return 0;
  return ReadProjectIndex(stream, settings, chapters);
}

}  // namespace velisto

/*
 * Turns a book's settings and chapter list into one byte stream: a magic and a fixed header, a run
 * of tagged records, and a closing record with the total length. IndexBody builds all but that
 * last record, and the stream, memory and file writers each go through it. It first fills missing
 * settings in the caller's own object, so writing an index can change the settings passed in. The
 * Put helpers append to a string, so the order of their calls is the layout of the output. The
 * length record must come last, as its value counts everything before it and itself.
 */
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "book/IndexTags.h"
#include "book/ProjectIndex.h"
#include "streams/FileByteStream.h"
#include "streams/LittleEndian.h"
#include "text/CodePages.h"
#include "platform/PathNames.h"
#include "text/Utf16Text.h"

namespace velisto {
namespace {

std::uint32_t Now() { return static_cast<std::uint32_t>(std::time(nullptr)); }

// BookTitle comes first because LocationName, BookFileName and Tag14Text fall back to it; filled
// later, they would stay empty for a book without a title. A CreateTime other than 0 is kept, so
// writing the index again does not change it.
void FillEmptyFields(ConversionSettings& s) {
  if (s.BookTitle.empty()) s.BookTitle = AnsiFromUtf8(FileTitleOf(s.ProjectPath));
  if (s.LocationUrl.empty()) s.LocationUrl = s.ProjectPath;
  if (s.LocationName.empty()) s.LocationName = s.BookTitle;
  if (s.BookFileName.empty()) s.BookFileName = s.BookTitle;
  if (s.Tag14Text.empty()) s.Tag14Text = s.BookTitle;
  if (s.CreateTime == 0) s.CreateTime = Now();
}

void PutRecord(std::string& out, std::uint16_t tag, std::string_view data) {
  out += static_cast<char>(kRecordMarker);
  PutLittleEndian<std::uint16_t>(out, tag);
  // The stored size counts the record's head as well as its data. The limit therefore has to leave
  // room for the head: data.size() + kShortRecordHead must fit one byte, or the size would wrap.
  // Longer data takes the form with a four-byte size.
  if (data.size() <= kShortFormMaxData) {
    out += static_cast<char>(kShortForm);
    out += static_cast<char>(data.size() + kShortRecordHead);
  } else {
    out += static_cast<char>(kLongForm);
    PutLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(data.size() + kLongRecordHead));
  }
  out += data;
}

// The size byte covers the head and the four-byte value, not the entries that follow a section.
// The value is the entry count for rules and chapters, and the byte total in the closing record.
void PutSectionRecord(std::string& out, std::uint16_t tag, std::uint32_t value) {
  out += static_cast<char>(kRecordMarker);
  PutLittleEndian<std::uint16_t>(out, tag);
  out += static_cast<char>(kSectionForm);
  out += static_cast<char>(kShortRecordHead + 4);
  PutLittleEndian<std::uint32_t>(out, value);
}

std::string Number(std::uint32_t value) {
  std::string data;
  PutLittleEndian<std::uint32_t>(data, value);
  return data;
}

constexpr std::size_t kShortTextBytes = 255;
// 255 is the most one length byte can tell, but a UTF-16 unit takes two bytes, so the longest text
// that fits is 254 bytes, or 127 units.
constexpr std::size_t kShortTextKept = 254;  // whole units

// An entry text with a one-byte length: a longer text is cut to whole UTF-16
// units, never between the two halves of a surrogate pair.
void PutShortText(std::string& out, const std::string& ansi) {
  std::string bytes = AnsiToUtf16LeBytes(ansi);
  if (bytes.size() > kShortTextBytes) {
    size_t keep = kShortTextKept;
    const auto highSurrogate = [&](size_t at) {
      // The units are little-endian, so the second byte is the high one; D8 to DB there marks the
      // first half of a surrogate pair.
      const unsigned hi = static_cast<unsigned char>(bytes[at + 1]);
      return hi >= 0xD8 && hi <= 0xDB;
    };
    // Looks at the last unit kept, bytes 252 and 253. If it opens a pair, its second half was cut
    // off, so it goes too: a text of 260 bytes keeps 254, or 252 in that case.
    if (highSurrogate(keep - 2)) keep -= 2;
    bytes.resize(keep);
  }
  out += static_cast<char>(bytes.size());
  out += bytes;
}

void PutRuleEntry(std::string& out, int number, const FixRule& rule) {
  out += static_cast<char>(kEntryMarker);
  // One byte holds the number, so entry 256 is written as 0 again; the full count stands in the
  // section record.
  out += static_cast<char>(number & 0xFF);
  // A constant, whatever the length of the texts: each of them brings its own length byte.
  PutLittleEndian<std::uint32_t>(out, kRuleEntryFixedSize);
  PutLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(rule.Type));
  out += static_cast<char>(rule.Param3 & 0xFF);
  out += rule.Separator;
  PutLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(rule.Param1));
  PutLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(rule.Param2));
  out += static_cast<char>(kRuleTextCount);
  PutShortText(out, rule.Text1);
  PutShortText(out, rule.Text2);
  PutShortText(out, rule.Text3);
}

void PutChapterEntry(std::string& out, int number, const Chapter& c) {
  out += static_cast<char>(kEntryMarker);
  out += static_cast<char>(number & 0xFF);
  PutLittleEndian<std::uint32_t>(out, kChapterEntryFixedSize);
  PutLittleEndian<std::uint32_t>(out, 0);
  // From here the width written is that of the field's type in Chapter. Changing a type there
  // changes the layout of the index.
  PutLittleEndian(out, c.Number);
  PutLittleEndian(out, c.Reserved);
  PutLittleEndian(out, c.Size);
  PutLittleEndian(out, c.OriginalSize);
  PutLittleEndian(out, c.CreateTime);
  PutLittleEndian(out, c.ModifyTime);
  PutLittleEndian(out, c.Reserved2);
  PutLittleEndian(out, c.ContentKind);
  PutLittleEndian(out, c.Storage);
  PutLittleEndian(out, c.Reserved3);
  PutLittleEndian(out, c.IsOutside);
  PutLittleEndian(out, c.Reserved4[0]);
  PutLittleEndian(out, c.Reserved4[1]);
  out += static_cast<char>(kChapterTextCount);
  // Offsets rather than pointers, as out may move to new memory while the texts are added.
  const std::size_t titleAt = out.size();
  PutShortText(out, c.Title);
  const std::size_t titleEnd = out.size();
  PutShortText(out, c.StoredName);
  // A caption is most often its title: the same text gives the same bytes.
  if (c.Caption == c.Title)
    out.append(out, titleAt, titleEnd - titleAt);
  else
    PutShortText(out, c.Caption);
  PutShortText(out, c.SourceName);
  PutShortText(out, c.Note);
}

// Writes one row of the tag table. The row names the settings field through a member pointer, and
// its data kind decides how the field is stored or whether a record is written at all.
void PutTag(std::string& out, const IndexTag& tag, const ConversionSettings& s,
            const std::vector<Chapter>& chapters) {
  switch (tag.Data) {
    // An empty text leaves the record out here, while TagData::Text writes a record without data.
    case TagData::TextIfSet:
      if ((s.*tag.Text).empty()) return;
      [[fallthrough]];
    case TagData::Text:
      PutRecord(out, tag.Tag, AnsiToUtf16LeBytes(s.*tag.Text));
      return;
    case TagData::Number:
      PutRecord(out, tag.Tag, Number(static_cast<std::uint32_t>(s.*tag.Number)));
      return;
    case TagData::Byte:
      PutRecord(out, tag.Tag, std::string(1, static_cast<char>(s.*tag.Number & 0xFF)));
      return;
    case TagData::PictureData: {
      const Picture& picture = s.*tag.Image;
      if (picture.Size == 0 || !picture.Data()) return;
      PutRecord(out, tag.Tag,
                std::string_view(reinterpret_cast<const char*>(picture.Data()), picture.Size));
      return;
    }
    case TagData::PictureKind: {
      const Picture& picture = s.*tag.Image;
      // The same test as for the picture's bytes, so the kind is not written for a picture whose
      // bytes were left out.
      if (picture.Size == 0 || !picture.Data()) return;
      PutRecord(out, tag.Tag, Number(static_cast<std::uint32_t>(picture.ImageKind)));
      return;
    }
    case TagData::RuleSection:
      // The count goes ahead of the entries, which follow the section record directly.
      PutSectionRecord(out, tag.Tag, static_cast<std::uint32_t>(s.FixRules.size()));
      for (size_t i = 0; i < s.FixRules.size(); ++i)
        PutRuleEntry(out, static_cast<int>(i), s.FixRules[i]);
      return;
    case TagData::ChapterSection:
      PutSectionRecord(out, tag.Tag, static_cast<std::uint32_t>(chapters.size()));
      for (size_t i = 0; i < chapters.size(); ++i)
        PutChapterEntry(out, static_cast<int>(i), chapters[i]);
      return;
    case TagData::TotalLength:
      return;  // written last by the caller
  }
}

// The index up to its closing total length.
std::string IndexBody(ConversionSettings& settings, const std::vector<Chapter>& chapters) {
  // Has to run before the header, which already takes CreateTime.
  FillEmptyFields(settings);

  std::string out(kIndexMagic, kIndexMagicSize);
  // A chapter's record takes some 100 bytes: room for most books at once.
  out.reserve(1024 + 128 * chapters.size());
  PutLittleEndian<std::int16_t>(out, kIndexVersion);
  PutLittleEndian<std::uint32_t>(out, settings.CreateTime);
  PutLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(settings.HeaderWord));
  PutLittleEndian<std::uint16_t>(out, 0);
  // The time of this write, next to the creation time above, so two writes of an unchanged project
  // can differ here.
  PutLittleEndian<std::uint32_t>(out, Now());
  for (const IndexTag& tag : IndexTags()) PutTag(out, tag, settings, chapters);
  return out;
}

// The last record: the length of all the stream holds, this record included.
void PutTotalLength(std::string& out, std::size_t lengthBefore) {
  // The record adds its own size to the length: its head is five bytes and its value four, so 1000
  // bytes before it give 1009.
  PutSectionRecord(out, kTagTotalLength,
                   static_cast<std::uint32_t>(lengthBefore + kShortRecordHead + 4));
}

}  // namespace

// The result is 1 whatever happens to the writes; a caller that cares asks the stream for its
// error, as WriteProjectIndexToFile does.
int WriteProjectIndex(ByteStream& stream, ConversionSettings& settings,
                      const std::vector<Chapter>& chapters) {
  const std::string body = IndexBody(settings, chapters);
  stream.Write(body.data(), 1, static_cast<std::uint32_t>(body.size()));
  std::string last;
  // Asked of the stream after the body went out, so bytes the stream held before are counted as
  // well.
  PutTotalLength(last, static_cast<std::size_t>(stream.GetLength()));
  stream.Write(last.data(), 1, static_cast<std::uint32_t>(last.size()));
  return 1;
}

std::vector<std::uint8_t> WriteProjectIndexToMemory(ConversionSettings& settings,
                                                    const std::vector<Chapter>& chapters) {
  std::string index = IndexBody(settings, chapters);
  PutTotalLength(index, index.size());
  return std::vector<std::uint8_t>(index.begin(), index.end());
}

bool WriteProjectIndexToFile(const std::string& path, ConversionSettings& settings,
                             const std::vector<Chapter>& chapters) {
  FileByteStream stream;
  if (!stream.Open(path, "wb")) return false;
  WriteProjectIndex(stream, settings, chapters);
  const bool complete = stream.GetError() == 0;
  // Close stands first so that it runs even when a write failed; the error was read before it.
  return stream.Close() && complete;
}

// PutShortText leaves a cut text at 254 or 252 bytes, so any converted title of 252 bytes or more
// may be a cut one. An uncut title of 126 units gets true as well. The early test holds as 125
// ANSI bytes give at most 250 bytes.
bool TitleMayHaveBeenCut(const std::string& ansiTitle) {
  // Each ANSI byte is at most one unit: short titles need no converting.
  if (ansiTitle.size() < (kShortTextKept - 2) / 2) return false;
  return AnsiToUtf16LeBytes(ansiTitle).size() >= kShortTextKept - 2;
}

}  // namespace velisto

// The layouts' chapter lists.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "jar/FieldSplit.h"
#include "jar/JarBook.h"
#include "streams/MemoryByteStream.h"
#include "text/Utf16Text.h"

namespace velisto {
namespace {

constexpr char kTitleNoise[] = ")i(";
constexpr int kTextIndexHeader = 16;
constexpr int kTitleLineHeader = 2;

// A string as Java's DataOutputStream writes it: a big-endian 16-bit length,
// then UTF-8. Past the end of the data it reads as empty.
std::string ReadJavaString(ByteStream& stream) {
  std::uint8_t length[2] = {0, 0};
  if (stream.Read(length, 1, 2) != 2) return "";
  const std::uint32_t n = static_cast<std::uint32_t>(length[0] << 8 | length[1]);
  std::string utf8(n, '\0');
  utf8.resize(n > 0 ? stream.Read(utf8.data(), 1, n) : 0);
  return utf8;
}

// Leading white space and a sign allowed, reading stops at the first non-digit.
std::int32_t ToNumber(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadJavaInt(ByteStream& stream) { return ToNumber(ReadJavaString(stream)); }

void RemoveAll(std::string& text, const char* noise) {
  const size_t n = std::strlen(noise);
  for (size_t at; (at = text.find(noise)) != std::string::npos;) text.erase(at, n);
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && std::strchr(" \t\r\n\v\f", s.back()) && s.back() != '\0') s.pop_back();
  return s;
}

// UTF-16LE after a header, up to the first 0 unit, as UTF-8.
std::string Utf16AfterHeader(const EncodedText& entry, int header) {
  if (entry.Size() <= header) return "";
  return Utf16LeBytesToUtf8(entry.View().substr(
      static_cast<size_t>(header), static_cast<size_t>(entry.Size() - header) / 2 * 2));
}

}  // namespace

int JarBook::ReadRecordIndex(bool withVersion) {
  std::unique_ptr<EncodedText> index = ReadEntry(indexEntry_);
  if (!index) return 0;
  MemoryByteStream stream(const_cast<std::uint8_t*>(index->Data()), index->Size());
  if (withVersion) ReadJavaInt(stream);
  title_ = ReadJavaString(stream);
  RemoveAll(title_, kTitleNoise);
  const std::int32_t count = ReadJavaInt(stream);
  chapters_.clear();
  // Records past the end of the data would all be empty: stop there.
  for (std::int32_t i = 0; i < count && !stream.IsEof(); ++i) {
    const std::vector<std::string> parts = FirstFields(ReadJavaString(stream), ',', 3);
    JarChapterEntry entry;
    entry.EntryName = parts[0];
    entry.Number = entry.Number2 = ToNumber(parts[1]);
    entry.Title = parts[2];
    if (!ListChapter(std::move(entry))) break;
  }
  return static_cast<int>(chapters_.size());
}

int JarBook::ReadTextIndex() {
  std::unique_ptr<EncodedText> index = ReadEntry(indexEntry_);
  chapters_.clear();
  if (!index || index->Size() < kTextIndexHeader) return 0;
  // The first line is a count, then a title line and a name line for each
  // chapter; a title without its name line is left out.
  const std::string text = Utf16AfterHeader(*index, kTextIndexHeader);
  std::size_t line = 0;
  std::string title;
  bool counted = false;
  ForEachField(text, '\n', [&](std::string_view part) {
    if (line++ == 0) return counted = ToNumber(std::string(part)) >= 1;
    if (line % 2 == 0) {
      title = TrimEnd(std::string(part));
      return true;
    }
    JarChapterEntry entry;
    entry.Title = std::move(title);
    entry.EntryName = TrimEnd(std::string(part.empty() ? part : part.substr(1)));
    return ListChapter(std::move(entry));
  });
  return counted ? static_cast<int>(chapters_.size()) : 0;
}

int JarBook::ReadTitleLineIndex() {
  std::unique_ptr<EncodedText> index = ReadEntry(indexEntry_);
  chapters_.clear();
  if (!index) return 0;
  std::int32_t i = 0;
  ForEachField(Utf16AfterHeader(*index, kTitleLineHeader), '\n', [&](std::string_view line) {
    JarChapterEntry entry;
    entry.Title = TrimEnd(std::string(line));
    entry.EntryName = "ebook\\txt\\" + std::to_string(i + 1) + ".txt";
    entry.Number2 = i++;
    return ListChapter(std::move(entry));
  });
  return static_cast<int>(chapters_.size());
}

}  // namespace velisto

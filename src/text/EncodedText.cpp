/*
 * Takes in a text from memory, from its own buffer or from a file, and gives it out as UTF-8 or as
 * a written file. Each load settles the kind and Encoding first, then drops the header, swaps
 * big-endian units and sets Kind last. From then on the content is headerless, and ToUtf8 goes by
 * Encoding alone.
 */
#include "text/EncodedText.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Charsets.h"
#include "platform/ReplaceFile.h"
#include "text/CodePages.h"
#include "text/TextBuffer.h"
#include "text/TextKind.h"
#include "text/UnitScan.h"

namespace velisto {
namespace {

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int KindAndEncoding(int kind, int& encoding) {
  encoding = EncodingOfKind(kind);
  return kind;
}

}  // namespace

int EncodedText::KindOf(const std::uint8_t* bytes, std::int32_t size, int kind, int& headerLength) {
  if (kind == -1) {
    // The detector gets four bytes however short the content is; missing ones are 0.
    std::uint8_t first[4] = {0, 0, 0, 0};
    if (size > 0) std::memcpy(first, bytes, size < 4 ? size : 4);
    kind = DetectTextKind(first, Encoding);
  } else {
    KindAndEncoding(kind, Encoding);
  }
  // -1 asks for the kind's own header; any other negative becomes 0, so callers can subtract the
  // result unchecked.
  if (headerLength == -1) headerLength = HeaderLength(kind);
  if (headerLength < 0) headerLength = 0;
  return kind;
}

int EncodedText::LoadBytes(const void* bytes, std::int32_t size, int kind, int headerLength) {
  FileName.clear();
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (!p || size < 0) size = 0;
  kind = KindOf(p, size, kind, headerLength);
  Clear();
  if (size > headerLength)
    bytes_.Assign(p + headerLength, size - headerLength);
  else
    bytes_.Resize(0);
  // Kind still says big-endian afterwards, though the bytes held are now little-endian.
  if (kind == kKindUtf16BeBom) SwapBytePairs(bytes_.Data(), Size());
  Kind = kind;
  return 1;
}

int EncodedText::LoadHeld(int kind, int headerLength) {
  FileName.clear();
  const std::int32_t size = Size();
  kind = KindOf(Data(), size, kind, headerLength);
  if (size > headerLength) {
    // The move must come before Resize, which writes two 0 bytes after the new length: with 10
    // bytes and a header of 2, Resize(8) would wipe bytes 8 and 9 before they were moved.
    std::memmove(bytes_.Data(), bytes_.Data() + headerLength, size - headerLength);
    bytes_.Resize(size - headerLength);
  } else {
    bytes_.Resize(0);
  }
  if (kind == kKindUtf16BeBom) SwapBytePairs(bytes_.Data(), Size());
  Kind = kind;
  return 1;
}

int EncodedText::DetectFileKind(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  std::uint8_t first[16] = {};
  // An empty file is no failure: nothing read without an error leaves the zeros to be detected.
  if (!file || (std::fread(first, 1, sizeof first, file.get()) == 0 && std::ferror(file.get()))) {
    Encoding = kEncodingUnknown;
    return -1;
  }
  return DetectTextKind(first, Encoding);
}

int EncodedText::LoadFile(const std::string& path, int kind, int headerLength) {
  FileName = path;
  if (kind == -1) {
    kind = DetectFileKind(path);
    if (kind == -1) return 0;
  } else {
    KindAndEncoding(kind, Encoding);
  }
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return 0;
  if (headerLength == -1) headerLength = HeaderLength(kind);
  if (headerLength < 0) headerLength = 0;

  // Failures above leave the earlier content in place; a read error below leaves what was read so
  // far.
  Clear();
  bytes_.Resize(0);
  // Seeking past the end succeeds, so a header longer than the file gives empty content.
  if (std::fseek(file.get(), headerLength, SEEK_SET) == 0) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
      bytes_.Append(chunk, static_cast<std::int32_t>(n));
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) return 0;
  }
  if (kind == kKindUtf16BeBom) SwapBytePairs(bytes_.Data(), Size());
  Kind = kind;
  return 1;
}

std::unique_ptr<TextBuffer> EncodedText::ToUtf8(int byteTextCodePage) const {
  auto out = std::make_unique<TextBuffer>();
  out->Resize(0);
  // Null until the first allocation. After that the terminators bound UTF-8 text measured from the
  // bare pointer.
  const char* text = reinterpret_cast<const char*>(Data());
  if (!text) return out;
  switch (Encoding) {
    case kEncodingAnsi:
      out->Assign(Recode(text, byteTextCodePage, kCodePageUtf8));
      break;
    case kEncodingUtf8: {
      // Well-formed UTF-8 is taken as it is; other bytes become "?".
      const std::string_view utf8(text);
      if (InvalidUtf8At(utf8) == std::string_view::npos)
        out->Assign(utf8);
      else
        out->Assign(Recode(utf8, kCodePageUtf8, kCodePageUtf8));
      break;
    }
    case kEncodingUtf16: {
      // The units up to the 0 unit; content not aligned for them is copied.
      const size_t units = UnitsBeforeZero(Data(), static_cast<size_t>(Size() / 2));
      const auto* start = reinterpret_cast<const char16_t*>(text);
      std::u16string aligned;
      if (reinterpret_cast<std::uintptr_t>(start) % alignof(char16_t) != 0) {
        aligned.resize(units);
        std::memcpy(aligned.data(), text, units * 2);
        start = aligned.data();
      }
      // Converted where it is kept.
      TextBuffer& kept = *out;
      // The callback makes room for n bytes and returns the pointer only after resizing; the outer
      // Resize then sets the length to the count returned.
      kept.Resize(static_cast<std::int32_t>(
          EncodeFromUtf16({start, units}, kCodePageUtf8, [&kept](std::size_t n) {
            kept.Resize(static_cast<std::int32_t>(n));
            return kept.Data();
          })));
      break;
    }
    default:
      break;
  }
  return out;
}

int EncodedText::WriteToFile(const std::string& path, bool withBom) const {
  // FF FE also suits content loaded as big-endian with a mark, since loading swapped it.
  const bool bom = withBom && (Kind == kKindUtf16LeBom || Encoding == kEncodingUtf16);
  return ReplaceFile(path, {bom ? std::string_view("\xFF\xFE", 2) : std::string_view(), View()})
             ? 1
             : 0;
}

}  // namespace velisto

/*
 * Builds up a byte buffer of text and turns it into one of the stored forms, in memory or as a
 * file. SaveEncoded runs Encode first and opens the path only when that gave a result, so an
 * unknown kind leaves an existing file untouched. Conversions read the buffer as UTF-8. The kind's
 * mark or length header is inserted at the front of the output, so it comes before any caller's
 * header already there.
 */
#include "text/TextBuffer.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Charsets.h"
#include "text/CodePages.h"
#include "text/EncodedText.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

constexpr int kFormatScratch = 2048;

void AppendUtf16Units(EncodedText& out, std::u16string units, bool bigEndian) {
  if (bigEndian) SwapWideBytes(units.data(), static_cast<int>(units.size()));
  out.Append(units.data(), static_cast<std::int32_t>(units.size() * 2));
}

// UTF-8 text in codePage after what out holds.
void AppendEncoded(EncodedText& out, std::string_view text, int codePage) {
  const std::int32_t before = out.Size();
  // The callback gives room for count bytes after the old content; n is the size really used, so
  // the last Resize drops any spare tail.
  const std::size_t n = EncodeFromUtf8(text, codePage, [&](std::size_t count) {
    out.Resize(static_cast<std::int32_t>(before + count));
    return reinterpret_cast<char*>(out.Data() + before);
  });
  out.Resize(static_cast<std::int32_t>(before + n));
}

std::string LengthHeader(std::int32_t bodyBytes) {
  char digits[16];
  // Zero-padded to keep the header at one size: a body of 2468 bytes gives 0000002468, and 2 + 10
  // + 4 bytes make the 16 of kLengthHeaderSize.
  std::snprintf(digits, sizeof digits, "%010d", bodyBytes);
  std::string header("\xFF\xFE", 2);
  header.append(digits, 10);
  header.append("\x0D\x00\x0A\x00", 4);
  return header;
}

}  // namespace

void TextBuffer::AppendString(const char* s) {
  if (s) Append(s, static_cast<std::int32_t>(std::strlen(s)));
}

void TextBuffer::AppendFormat(const char* format, ...) {
  char scratch[kFormatScratch];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have: for 3000 characters n is 3000, but
  // scratch holds 2047 and the terminator. A negative n is a formatting error and appends nothing.
  if (n > 0) Append(scratch, n < kFormatScratch ? n : kFormatScratch - 1);
}

void TextBuffer::AppendWide(const char16_t* wide, int codePage) {
  if (!wide) return;
  Append(EncodeFromUtf16(wide, codePage));
}

void TextBuffer::SetAt(std::int32_t pos, char byte) {
  if (pos < 0) return;
  if (pos >= Length()) Resize(pos + 1);
  Data()[pos] = byte;
}

char TextBuffer::At(std::int32_t pos) const {
  if (pos < 0 || pos >= Length()) return 0;
  return Data()[pos];
}

std::unique_ptr<EncodedText> TextBuffer::Encode(int kind, int ansiCodePage, const void* header,
                                                int headerLength) {
  switch (kind) {
    case kKindAnsi:
    case kKindUtf8Bom:
    case kKindUtf8:
    case kKindUtf16LeBom:
    case kKindUtf16BeBom:
    case kKindUtf16LeBomAlt:
    case kKindUtf16LeLength:
    case kKindUtf16LeHb:
      break;
    default:
      return nullptr;
  }
  // The string_view made from Data() below reads up to a 0 byte, so it needs a non-null pointer
  // and a terminator.
  if (!Data()) Resize(0);
  bytes_.Terminate();

  auto out = std::make_unique<EncodedText>();
  // Only kinds 0 to 3 take the caller's header; for the others it is ignored.
  if (kind >= kKindAnsi && kind <= kKindUtf16LeBom && header && headerLength > 0)
    out->Append(header, headerLength);

  // Conversions stop at the first 0 byte; the plain ANSI kind keeps every byte.
  const std::string_view text(Data());
  switch (kind) {
    case kKindAnsi:
      AppendEncoded(*out, View(), ansiCodePage);
      break;
    case kKindUtf8Bom:
    case kKindUtf8:
      out->Append(text);
      if (kind == kKindUtf8Bom) out->Insert(0, "\xEF\xBB\xBF", 3);
      break;
    case kKindUtf16LeBom:
    case kKindUtf16LeBomAlt: {
      // Decoded straight into place after the byte-order mark and any
      // header: a large text is not held a third time on its way. A header
      // of odd length leaves no room aligned for units: then through a copy.
      EncodedText& units = *out;
      const std::int32_t before = units.Size();
      units.Insert(0, "\xFF\xFE", 2);
      // With a 4-byte header the units start at 6, and 5 of them need 16 bytes in all; a 3-byte
      // header gives 5, which is odd.
      const std::int32_t start = 2 + before;
      if (start % 2 != 0) {
        AppendUtf16Units(units, DecodeToUtf16(text, kCodePageUtf8), false);
        break;
      }
      const std::size_t n = DecodeToUtf16(text, kCodePageUtf8, [&](std::size_t count) {
        units.Resize(static_cast<std::int32_t>(start + 2 * count));
        return reinterpret_cast<char16_t*>(units.Data() + start);
      });
      units.Resize(static_cast<std::int32_t>(start + 2 * n));
      break;
    }
    case kKindUtf16BeBom:
      AppendUtf16Units(*out, DecodeToUtf16(text, kCodePageUtf8), true);
      out->Insert(0, "\xFE\xFF", 2);
      break;
    case kKindUtf16LeLength: {
      AppendUtf16Units(*out, DecodeToUtf16(text, kCodePageUtf8), false);
      // Measured before the insertion, so the number counts the body alone.
      const std::string lengthHeader = LengthHeader(out->Size());
      out->Insert(0, lengthHeader.data(), kLengthHeaderSize);
      break;
    }
    case kKindUtf16LeHb:
      AppendUtf16Units(*out, DecodeToUtf16(text, kCodePageUtf8), false);
      out->Insert(0, "HB", 2);
      break;
  }
  return out;
}

int TextBuffer::SaveEncoded(const std::string& path, int kind, int ansiCodePage, const void* header,
                            int headerLength) {
  std::unique_ptr<EncodedText> encoded = Encode(kind, ansiCodePage, header, headerLength);
  if (!encoded) return 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  const size_t size = static_cast<size_t>(encoded->Size());
  const bool written = size == 0 || std::fwrite(encoded->Data(), 1, size, file) == size;
  // fclose flushes what is still buffered, so a full disk may show only here; it runs even after a
  // failed fwrite.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : 0;
}

}  // namespace velisto

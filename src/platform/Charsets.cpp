#include "platform/Charsets.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/DoubleByteTables.h"
#include "platform/Utf8Writing.h"

namespace velisto {
namespace {

std::atomic<int> gAnsiCodePage{kCodePageGbk};

// ICU's windows-936-2000 and windows-950-2000 carry the Windows tables
// (private-use areas included), which the plain GBK and Big5 converters lack.
std::string IcuName(int codePage) {
  switch (codePage) {
    case kCodePageGbk:
      return "windows-936-2000";
    case kCodePageBig5:
      return "windows-950-2000";
    case kCodePageUtf8:
      return "UTF-8";
    case kCodePageUtf16Le:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 54936:
      return "GB18030";
    default:
      return "windows-" + std::to_string(codePage);
  }
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Called from within ICU, which no exception may cross: it calls ICU's C
// functions alone and throws nothing.
void QuestionMarkToUnicode(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err) noexcept {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  *err = U_ZERO_ERROR;
  const UChar question = u'?';
  ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

// The same, keeping each byte that decodes to no character as its stand-in.
void StandInToUnicode(const void*, UConverterToUnicodeArgs* args, const char* codeUnits,
                      int32_t length, UConverterCallbackReason reason, UErrorCode* err) noexcept {
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  for (int32_t i = 0; i < length && U_SUCCESS(*err); ++i) {
    const UChar standIn = static_cast<UChar>(0xDC00 | static_cast<unsigned char>(codeUnits[i]));
    ucnv_cbToUWriteUChars(args, &standIn, 1, 0, err);
  }
}

// Null for a code page ICU does not know; memory running out throws
// std::bad_alloc, so that it is not taken for that.
ConverterPtr OpenConverter(int codePage, UConverterToUCallback toUnicode = QuestionMarkToUnicode) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(IcuName(codePage).c_str(), &err));
  if (err == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(err) || !converter) return nullptr;
  ucnv_setSubstChars(converter.get(), "?", 1, &err);
  ucnv_setToUCallBack(converter.get(), toUnicode, nullptr, nullptr, nullptr, &err);
  if (err == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(err)) return nullptr;
  return converter;
}

int Resolve(int codePage) { return codePage == kCodePageAnsi ? ProcessAnsiCodePage() : codePage; }

struct Converter {
  ConverterPtr Icu;
  // ASCII is the same in this code page, both ways: text of ASCII alone
  // needs no conversion.
  bool KeepsAscii = false;
};

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

bool IsAscii(std::u16string_view units) {
  return std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; });
}

bool KeepsAscii(UConverter* converter) {
  char ascii[128];
  char16_t wide[128];
  for (int c = 0; c < 128; ++c) wide[c] = static_cast<char16_t>(ascii[c] = static_cast<char>(c));
  UChar decoded[129];
  char encoded[129];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t units = ucnv_toUChars(converter, decoded, 129, ascii, 128, &err);
  ucnv_reset(converter);
  const int32_t bytes = ucnv_fromUChars(converter, encoded, 129, wide, 128, &err);
  ucnv_reset(converter);
  return U_SUCCESS(err) && units == 128 && bytes == 128 && std::equal(wide, wide + 128, decoded) &&
         std::equal(ascii, ascii + 128, encoded);
}

// The UTF-16 units well-formed UTF-8 takes: one a sequence, two for one of
// four bytes.
std::size_t Utf16UnitsOfUtf8(std::string_view bytes) {
  std::size_t units = 0;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
  }
  return units;
}

// Converters are costly to open; each thread keeps one per code page.
Converter* ConverterFor(int codePage) {
  thread_local std::map<int, Converter> cache;
  codePage = Resolve(codePage);
  auto it = cache.find(codePage);
  if (it == cache.end()) {
    Converter converter{OpenConverter(codePage)};
    if (converter.Icu) converter.KeepsAscii = KeepsAscii(converter.Icu.get());
    it = cache.emplace(codePage, std::move(converter)).first;
  }
  if (!it->second.Icu) return nullptr;
  ucnv_reset(it->second.Icu.get());
  return &it->second;
}

// A converter that decodes keeping stand-ins, one per code page and thread.
UConverter* StandInConverterFor(int codePage) {
  thread_local std::map<int, ConverterPtr> cache;
  codePage = Resolve(codePage);
  auto it = cache.find(codePage);
  if (it == cache.end())
    it = cache.emplace(codePage, OpenConverter(codePage, StandInToUnicode)).first;
  if (!it->second) return nullptr;
  ucnv_reset(it->second.get());
  return it->second.get();
}

constexpr unsigned char kStandInLead = 0xED;

// Whether the three bytes at text[at] are a stand-in: U+DC80..U+DCFF.
bool IsStandInAt(std::string_view text, std::size_t at) {
  return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == kStandInLead &&
         (static_cast<unsigned char>(text[at + 1]) & 0xFE) == 0xB2 &&
         (static_cast<unsigned char>(text[at + 2]) & 0xC0) == 0x80;
}

// UTF-16 as UTF-8, a lone surrogate as its own three bytes.
void AppendWtf8(std::u16string_view units, std::string& out) {
  const std::size_t before = out.size();
  out.resize(before + units.size() * 3);
  char* put = out.data() + before;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF)
      c = CodePointOfPair(c, units[++i]);
    put = PutUtf8(c, put);
  }
  out.resize(static_cast<std::size_t>(put - out.data()));
}

}  // namespace

std::string DecodeKeepingBytes(std::string_view bytes, int codePage) {
  std::string out;
  if (bytes.empty()) return out;
  if (const DoubleByteTables* tables = DoubleByteTables::For(codePage))
    if (tables->Decode(bytes, out)) return out;
  UConverter* converter = StandInConverterFor(codePage);
  if (!converter) return out;
  std::u16string units(bytes.size() + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  if (err == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(err)) return out;
  out.reserve(static_cast<std::size_t>(n) * 3);
  AppendWtf8({units.data(), static_cast<std::size_t>(n)}, out);
  return out;
}

int ProcessAnsiCodePage() { return gAnsiCodePage.load(std::memory_order_relaxed); }

void SetAnsiCodePage(int codePage) {
  gAnsiCodePage.store(codePage == kCodePageAnsi ? kCodePageGbk : codePage,
                      std::memory_order_relaxed);
}

bool IsSupportedCodePage(int codePage) { return ConverterFor(codePage) != nullptr; }

std::size_t DecodeToUtf16(std::string_view bytes, int codePage,
                          const std::function<char16_t*(std::size_t)>& room) {
  if (bytes.empty()) return 0;
  Converter* cached = ConverterFor(codePage);
  if (!cached) return 0;
  if (cached->KeepsAscii && IsAscii(bytes)) {
    std::copy(bytes.begin(), bytes.end(), room(bytes.size()));
    return bytes.size();
  }
  if (Resolve(codePage) == kCodePageUtf8 && InvalidUtf8At(bytes) == std::string_view::npos) {
    // Well-formed UTF-8 through ICU's own transform, far quicker than a
    // converter, into exactly the room it takes.
    const std::size_t units = Utf16UnitsOfUtf8(bytes);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = 0;
    u_strFromUTF8(room(units + 1), static_cast<int32_t>(units + 1), &n, bytes.data(),
                  static_cast<int32_t>(bytes.size()), &err);
    if (U_SUCCESS(err)) return static_cast<std::size_t>(n);
  }
  UConverter* converter = cached->Icu.get();
  // Every code page here gives at most one UTF-16 unit per input byte; UTF-8
  // far fewer, counted ahead so that a large text is not given three times
  // the room it takes (an uncounted byte of bad UTF-8 makes it ask again).
  std::size_t capacity =
      (Resolve(codePage) == kCodePageUtf8 ? Utf16UnitsOfUtf8(bytes) : bytes.size()) + 1;
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(converter, room(capacity), static_cast<int32_t>(capacity), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    capacity = static_cast<size_t>(n) + 1;
    err = U_ZERO_ERROR;
    ucnv_reset(converter);
    n = ucnv_toUChars(converter, room(capacity), static_cast<int32_t>(capacity), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &err);
  }
  if (err == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  return U_FAILURE(err) ? 0 : static_cast<size_t>(n);
}

std::u16string DecodeToUtf16(std::string_view bytes, int codePage) {
  std::u16string out;
  out.resize(DecodeToUtf16(bytes, codePage, [&out](std::size_t n) {
    out.resize(n);
    return out.data();
  }));
  return out;
}

namespace {

// Into the capacity bytes at out; the length the text takes, which when above
// capacity means out holds nothing of use.
std::size_t EncodeInto(std::u16string_view text, int codePage, char* out, std::size_t capacity) {
  if (text.empty()) return 0;
  if (Resolve(codePage) == kCodePageUtf8) {
    // ICU's own UTF-8 transform, far quicker than a converter; a lone
    // surrogate becomes "?" as the converters have it.
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = 0;
    u_strToUTF8WithSub(out, static_cast<int32_t>(std::min<std::size_t>(capacity, INT32_MAX)), &n,
                       text.data(), static_cast<int32_t>(text.size()), u'?', nullptr, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) return std::max<std::size_t>(capacity + 1, n);
    return U_FAILURE(err) ? 0 : static_cast<std::size_t>(n);
  }
  Converter* cached = ConverterFor(codePage);
  if (!cached) return 0;
  if (cached->KeepsAscii && IsAscii(text)) {
    if (text.size() <= capacity) std::copy(text.begin(), text.end(), out);
    return text.size();
  }
  UConverter* converter = cached->Icu.get();
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(converter, out, static_cast<int32_t>(capacity), text.data(),
                                    static_cast<int32_t>(text.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) return std::max<std::size_t>(capacity + 1, n);
  if (err == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  return U_FAILURE(err) ? 0 : static_cast<std::size_t>(n);
}

}  // namespace

std::size_t EncodeFromUtf16(std::u16string_view text, int codePage,
                            const std::function<char*(std::size_t)>& room) {
  // Two bytes a unit hold every double-byte code page, three UTF-8; others
  // ask again.
  std::size_t capacity = text.size() * (Resolve(codePage) == kCodePageUtf8 ? 3 : 2) + 1;
  std::size_t n = EncodeInto(text, codePage, room(capacity), capacity);
  if (n > capacity) {
    capacity = n + 1;
    n = EncodeInto(text, codePage, room(capacity), capacity);
  }
  return n <= capacity ? n : 0;
}

std::string EncodeFromUtf16(std::u16string_view text, int codePage) {
  std::string out;
  out.resize(EncodeFromUtf16(text, codePage, [&out](std::size_t n) {
    out.resize(n);
    return out.data();
  }));
  return out;
}

namespace {

std::size_t EncodeRunFromUtf8(std::string_view utf8, int codePage,
                              const std::function<char*(std::size_t)>& room);

}  // namespace

std::size_t EncodeFromUtf8(std::string_view utf8, int codePage,
                           const std::function<char*(std::size_t)>& room) {
  if (utf8.empty()) return 0;
  if (const DoubleByteTables* tables = DoubleByteTables::For(codePage)) {
    const std::size_t n = tables->EncodeInto(utf8, room(utf8.size()));
    if (n != std::string::npos) return n;
  }
  // Stand-ins of kept bytes give their bytes back; the text between them is
  // encoded run by run.
  std::size_t at = utf8.find(static_cast<char>(kStandInLead));
  while (at != std::string_view::npos && !IsStandInAt(utf8, at))
    at = utf8.find(static_cast<char>(kStandInLead), at + 1);
  if (at == std::string_view::npos) return EncodeRunFromUtf8(utf8, codePage, room);
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = at; i < utf8.size();) {
    if (!IsStandInAt(utf8, i)) {
      ++i;
      continue;
    }
    if (i > start) out += Recode(utf8.substr(start, i - start), kCodePageUtf8, codePage);
    out += static_cast<char>((static_cast<unsigned char>(utf8[i + 1]) & 1) << 6 |
                             (static_cast<unsigned char>(utf8[i + 2]) & 0x3F) | 0x80);
    i += 3;
    start = i;
  }
  if (start < utf8.size()) out += Recode(utf8.substr(start), kCodePageUtf8, codePage);
  std::copy(out.begin(), out.end(), room(out.size()));
  return out.size();
}

namespace {

std::size_t EncodeRunFromUtf8(std::string_view utf8, int codePage,
                              const std::function<char*(std::size_t)>& room) {
  if (utf8.empty()) return 0;
  Converter* target = ConverterFor(codePage);
  Converter* source = ConverterFor(kCodePageUtf8);
  if (!target || !source) return 0;
  if (target->KeepsAscii && IsAscii(utf8)) {
    std::copy(utf8.begin(), utf8.end(), room(utf8.size()));
    return utf8.size();
  }
  // A double-byte code page takes no more bytes than UTF-8 does; others ask
  // again with room for the most any code page takes.
  for (std::size_t capacity : {utf8.size() + 1, utf8.size() * 4 + 16}) {
    char* const start = room(capacity);
    char* out = start;
    const char* in = utf8.data();
    UChar pivot[1024];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_convertEx(target->Icu.get(), source->Icu.get(), &out, start + capacity, &in,
                   utf8.data() + utf8.size(), pivot, &pivotSource, &pivotTarget,
                   pivot + std::size(pivot), true, true, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    if (err == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    return U_FAILURE(err) ? 0 : static_cast<std::size_t>(out - start);
  }
  return 0;
}

}  // namespace

std::string Recode(std::string_view bytes, int fromCodePage, int toCodePage) {
  // GBK and Big5 to and from UTF-8 by their tables where these take the text.
  std::string out;
  if (Resolve(toCodePage) == kCodePageUtf8) {
    const DoubleByteTables* tables = DoubleByteTables::For(fromCodePage);
    if (tables && tables->Decode(bytes, out)) return out;
  } else if (Resolve(fromCodePage) == kCodePageUtf8 &&
             bytes.find('\xED') == std::string_view::npos) {
    const DoubleByteTables* tables = DoubleByteTables::For(toCodePage);
    if (tables && tables->Encode(bytes, out)) return out;
  }
  return EncodeFromUtf16(DecodeToUtf16(bytes, fromCodePage), toCodePage);
}

std::size_t CodePageByteCount(std::string_view utf8, int codePage) {
  // Bytes each BMP character takes, per code page, made on first use.
  struct Widths {
    int CodePage = 0;
    std::vector<std::uint8_t> OfUnit;
  };
  if (const DoubleByteTables* gbkOrBig5 = DoubleByteTables::For(codePage)) {
    std::size_t count = 0;
    if (gbkOrBig5->CountBytes(utf8, count)) return count;
  }
  thread_local std::vector<Widths> tables;
  auto widths = std::find_if(tables.begin(), tables.end(),
                             [codePage](const Widths& w) { return w.CodePage == codePage; });
  if (widths == tables.end()) {
    Widths made{codePage, std::vector<std::uint8_t>(0x10000, 1)};
    for (std::uint32_t c = 0x80; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const char16_t unit = static_cast<char16_t>(c);
      const std::string bytes = EncodeFromUtf16({&unit, 1}, codePage);
      made.OfUnit[c] = static_cast<std::uint8_t>(bytes.empty() ? 1 : bytes.size());
    }
    tables.push_back(std::move(made));
    widths = tables.end() - 1;
  }
  const std::vector<std::uint8_t>& ofUnit = widths->OfUnit;
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      ++count;
      ++i;
      continue;
    }
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (i + n > utf8.size()) {
      ++count;  // cut: one "?"
      i = utf8.size();
      continue;
    }
    if (n == 4) {
      // Beyond the BMP, rare enough to be encoded on its own; a broken
      // sequence is one "?".
      const std::string_view sequence = utf8.substr(i, n);
      const bool whole = InvalidUtf8At(sequence) == std::string_view::npos;
      count +=
          whole ? std::max<std::size_t>(Recode(sequence, kCodePageUtf8, codePage).size(), 1) : 1;
      i += n;
      continue;
    }
    std::uint32_t c = lead & (n == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < n; ++k)
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    count += ofUnit[c & 0xFFFF];
    i += n;
  }
  return count;
}

}  // namespace velisto

namespace velisto {

std::size_t InvalidUtf8At(std::string_view text) {
  // ICU walks at most 2 GiB at a time: the text is taken in windows, and a
  // character cut by a window's end is read again at the next window's start.
  constexpr std::size_t kWindow = std::size_t{1} << 30;
  std::size_t base = 0;
  while (base < text.size()) {
    const std::size_t size = std::min(kWindow, text.size() - base);
    const bool last = base + size == text.size();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + base);
    const auto length = static_cast<std::int32_t>(size);
    std::int32_t i = 0;
    while (i < length) {
      const std::int32_t start = i;
      UChar32 c;
      U8_NEXT(bytes, i, length, c);
      if (c >= 0) continue;
      if (last || length - start >= U8_MAX_LENGTH) return base + static_cast<std::size_t>(start);
      i = start;
      break;
    }
    base += static_cast<std::size_t>(i);
  }
  return std::string_view::npos;
}

}  // namespace velisto

#include "text/ChineseScript.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Charsets.h"
#include "text/CodePages.h"
#include "text/DoubleByte.h"

namespace velisto {
namespace {

std::string_view Bytes(const char* text, int length) {
  if (!text) return {};
  if (length <= 0) return std::string_view(text);
  return std::string_view(text, static_cast<size_t>(length));
}

// A code and its counterpart, where the two differ.
struct ScriptPair {
  std::uint16_t Code;
  std::uint16_t Counterpart;
};

// kToSimplified and kToTraditional, derived from ICU's transforms when the
// program was built (make-script-tables).
#include "ScriptTables.inc"

// The pairs by Unicode: indexed by a BMP code point, giving the counterpart's.
// Only the span from the first to the last character with a counterpart is
// kept, small enough to stay in the cache.
struct UnicodeTable {
  char16_t First = 0;
  std::vector<char16_t> To;  // the counterpart of First + i
};

template <size_t N>
UnicodeTable UnicodeTableOf(const ScriptPair (&pairs)[N]) {
  const auto unicodeOf = [](std::uint16_t code) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const std::u16string wide = DecodeToUtf16({bytes, 2}, kCodePageGbk);
    return wide.size() == 1 ? wide[0] : u'\0';
  };
  std::vector<std::pair<char16_t, char16_t>> mapped;
  for (const ScriptPair& pair : pairs) {
    const char16_t from = unicodeOf(pair.Code);
    const char16_t to = unicodeOf(pair.Counterpart);
    if (from >= 0x800 && to >= 0x800) mapped.emplace_back(from, to);
  }
  UnicodeTable table;
  if (mapped.empty()) return table;
  const auto [low, high] = std::minmax_element(mapped.begin(), mapped.end());
  table.First = low->first;
  table.To.resize(static_cast<size_t>(high->first - low->first) + 1);
  for (size_t i = 0; i < table.To.size(); ++i) table.To[i] = static_cast<char16_t>(table.First + i);
  for (const auto& [from, to] : mapped) table.To[from - table.First] = to;
  return table;
}

struct ScriptTables {
  UnicodeTable unicodeToSimplified = UnicodeTableOf(kToSimplified);
  UnicodeTable unicodeToTraditional = UnicodeTableOf(kToTraditional);
};

// Made on first use, once per process: chapters of every book share it.
const ScriptTables& Tables() {
  static const ScriptTables tables;
  return tables;
}

// Maps the characters of UTF-8 text where they stand. Every character with a
// counterpart is a Han character of three bytes, and so is the counterpart;
// every other byte is stepped over alone, which never lands inside a
// character of three bytes.
void MapUtf8Bytes(const UnicodeTable& table, char* text, size_t n) {
  const char16_t* const mapped = table.To.data();
  const std::uint32_t first = table.First;
  const std::uint32_t span = static_cast<std::uint32_t>(table.To.size());
  auto* const bytes = reinterpret_cast<unsigned char*>(text);
  for (size_t i = 0; i + 2 < n;) {
    const unsigned lead = bytes[i];
    if ((lead & 0xF0) != 0xE0 || (bytes[i + 1] & 0xC0) != 0x80 || (bytes[i + 2] & 0xC0) != 0x80) {
      ++i;
      continue;
    }
    const std::uint32_t c =
        (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F);
    const std::uint32_t index = c - first;  // below first: wraps past the span
    const std::uint32_t to = index < span ? mapped[index] : c;
    if (to != c) {
      bytes[i] = static_cast<unsigned char>(0xE0 | to >> 12);
      bytes[i + 1] = static_cast<unsigned char>(0x80 | (to >> 6 & 0x3F));
      bytes[i + 2] = static_cast<unsigned char>(0x80 | (to & 0x3F));
    }
    i += 3;
  }
}

// The same for UTF-16LE units, which need no decoding: one look-up a unit.
void MapUtf16Bytes(const UnicodeTable& table, char* bytes, size_t units) {
  const char16_t* const mapped = table.To.data();
  const std::uint32_t first = table.First;
  const std::uint32_t span = static_cast<std::uint32_t>(table.To.size());
  for (size_t i = 0; i < units; ++i) {
    char16_t c;
    std::memcpy(&c, bytes + 2 * i, sizeof c);
    const std::uint32_t index = static_cast<std::uint32_t>(c) - first;
    if (index < span) std::memcpy(bytes + 2 * i, &mapped[index], sizeof c);
  }
}

// The count UTF-16LE units at bytes, each mapped, as UTF-8 at the end of
// out; a lone surrogate as "?", as the converters have it.
void MapUtf16BytesToUtf8(const UnicodeTable& table, const char* bytes, size_t count,
                         TextBuffer& out) {
  const char16_t* const mapped = table.To.data();
  const std::uint32_t first = table.First;
  const std::uint32_t span = static_cast<std::uint32_t>(table.To.size());
  const std::int32_t before = out.Length();
  out.Resize(static_cast<std::int32_t>(before + count * 3));
  auto* put = reinterpret_cast<unsigned char*>(out.Data() + before);
  // Units where they lie when aligned for them, as a stored text's are.
  if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t) == 0) {
    const auto* units = reinterpret_cast<const char16_t*>(bytes);
    size_t i = 0;
    for (; i < count; ++i) {
      std::uint32_t c = units[i];
      if (c < 0x80) {
        *put++ = static_cast<unsigned char>(c);
        continue;
      }
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) break;  // the general loop goes on
      if (c - first < span) c = mapped[c - first];
      put[0] = static_cast<unsigned char>(0xE0 | c >> 12);
      put[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
      put[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      put += 3;
    }
    bytes += 2 * i;
    count -= i;
  }
  const auto unit = [bytes](size_t i) {
    char16_t c;
    std::memcpy(&c, bytes + 2 * i, sizeof c);
    return static_cast<std::uint32_t>(c);
  };
  for (size_t i = 0; i < count; ++i) {
    std::uint32_t c = unit(i);
    if (c < 0x80) {
      *put++ = static_cast<unsigned char>(c);
      continue;
    }
    if (c - first < span) c = mapped[c - first];
    if (c < 0x800) {
      *put++ = static_cast<unsigned char>(0xC0 | c >> 6);
      *put++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *put++ = static_cast<unsigned char>(0xE0 | c >> 12);
      *put++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
      *put++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
      *put++ = static_cast<unsigned char>(0xF0 | c >> 18);
      *put++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
      *put++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
      *put++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *put++ = '?';
    }
  }
  out.Resize(static_cast<std::int32_t>(reinterpret_cast<char*>(put) - out.Data()));
}

enum class Script { Simplified, Traditional };

void MapInPlace(Script script, char* text, size_t n) {
  const ScriptTables& tables = Tables();
  MapUtf8Bytes(
      script == Script::Simplified ? tables.unicodeToSimplified : tables.unicodeToTraditional, text,
      n);
}

std::string Mapped(Script script, std::string_view text) {
  std::string out(text);
  MapInPlace(script, out.data(), out.size());
  return out;
}

// The same mapping in the buffer itself, which then ends at its first 0
// byte as the copying forms do.
void MapInPlace(Script script, TextBuffer& text) {
  const size_t n = static_cast<size_t>(text.Length());
  if (n == 0) return;
  MapInPlace(script, text.Data(), n);
  const size_t end = strnlen(text.Data(), n);
  if (end < n) text.Resize(static_cast<std::int32_t>(end));
}

}  // namespace

std::string MapToSimplified(const char* text, int length) {
  return Mapped(Script::Simplified, Bytes(text, length));
}

std::string MapToTraditional(const char* text, int length) {
  return Mapped(Script::Traditional, Bytes(text, length));
}

// Transitional forms for the fixer's code-page rules.
std::string GbkToBig5Traditional(const char* text, int length) {
  return MapToTraditional(text, length);
}
std::string HeldBig5ToGbk(const char* text, int length) { return std::string(Bytes(text, length)); }

void MapToSimplified(TextBuffer& text) { MapInPlace(Script::Simplified, text); }

void MapUtf16LeToSimplified(void* units, std::size_t count) {
  MapUtf16Bytes(Tables().unicodeToSimplified, static_cast<char*>(units), count);
}

void MapUtf16LeToTraditional(void* units, std::size_t count) {
  MapUtf16Bytes(Tables().unicodeToTraditional, static_cast<char*>(units), count);
}

void MapToTraditional(TextBuffer& text) { MapInPlace(Script::Traditional, text); }

void MapUtf16LeToSimplifiedUtf8(const void* units, std::size_t count, TextBuffer& out) {
  MapUtf16BytesToUtf8(Tables().unicodeToSimplified, static_cast<const char*>(units), count, out);
}

void MapUtf16LeToTraditionalUtf8(const void* units, std::size_t count, TextBuffer& out) {
  MapUtf16BytesToUtf8(Tables().unicodeToTraditional, static_cast<const char*>(units), count, out);
}

}  // namespace velisto

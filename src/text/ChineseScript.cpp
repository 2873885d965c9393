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

// A double-byte character's two bytes as they lie in memory (lead first),
// read as one 16-bit number, index the table; the entry is the mapped
// character's two bytes, stored the same way.
using CodeTable = std::vector<std::uint16_t>;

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

// A code (lead << 8 | trail) as its two bytes in a text, read as one number.
std::uint16_t TextWord(std::uint16_t code) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8),
                                  static_cast<unsigned char>(code & 0xFF)};
  std::uint16_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

template <size_t N>
CodeTable TableOf(const ScriptPair (&pairs)[N]) {
  CodeTable table(0x10000);
  for (std::uint32_t word = 0; word < table.size(); ++word)
    table[word] = static_cast<std::uint16_t>(word);
  for (const ScriptPair& pair : pairs) table[TextWord(pair.Code)] = TextWord(pair.Counterpart);
  return table;
}

// The same pairs for texts held as UTF-8: indexed by a BMP code point, giving
// the counterpart's.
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
  CodeTable toSimplified = TableOf(kToSimplified);
  CodeTable toTraditional = TableOf(kToTraditional);
  UnicodeTable unicodeToSimplified = UnicodeTableOf(kToSimplified);
  UnicodeTable unicodeToTraditional = UnicodeTableOf(kToTraditional);
};

// Made on first use, once per process: chapters of every book share it.
const ScriptTables& Tables() {
  static const ScriptTables tables;
  return tables;
}

// Maps the double-byte characters of the n bytes at text where they stand.
void MapGbkBytes(const CodeTable& table, char* text, size_t n) {
  // Held here: stores through text could otherwise change the table's address.
  const std::uint16_t* const mapped = table.data();
  for (size_t i = 0; i + 1 < n;) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::uint16_t word;
    std::memcpy(&word, text + i, sizeof word);
    word = mapped[word];
    std::memcpy(text + i, &word, sizeof word);
    i += 2;
  }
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

// Held texts of the thread: GBK bytes, or UTF-8.
void MapHeld(const CodeTable& gbk, const UnicodeTable& unicode, char* text, size_t n) {
  if (TextsHeldAsUtf8())
    MapUtf8Bytes(unicode, text, n);
  else
    MapGbkBytes(gbk, text, n);
}

enum class Script { Simplified, Traditional };

void MapInPlace(Script script, char* text, size_t n) {
  const ScriptTables& tables = Tables();
  if (script == Script::Simplified)
    MapHeld(tables.toSimplified, tables.unicodeToSimplified, text, n);
  else
    MapHeld(tables.toTraditional, tables.unicodeToTraditional, text, n);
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

// The in-place forms keep what the conversion gives up to its first 0 byte.
template <typename Convert>
void ConvertInPlace(TextBuffer& text, Convert convert) {
  if (text.Length() == 0) return;
  const std::string converted = convert(text.Data(), text.Length());
  text.Assign(std::string_view(converted.c_str()));
}

}  // namespace

// Texts held as UTF-8 were decoded from Big5 on their way in, and go out as
// Unicode: the code page conversions leave them to the script mappings.

std::string MapToSimplified(const char* text, int length) {
  std::string out(Bytes(text, length));
  MapUtf8Bytes(Tables().unicodeToSimplified, out.data(), out.size());
  return out;
}

std::string MapToTraditional(const char* text, int length) {
  std::string out(Bytes(text, length));
  MapUtf8Bytes(Tables().unicodeToTraditional, out.data(), out.size());
  return out;
}

std::string GbkToBig5Traditional(const char* text, int length) {
  const std::string traditional = Mapped(Script::Traditional, Bytes(text, length));
  if (TextsHeldAsUtf8()) return traditional;
  return EncodeFromUtf16(DecodeToUtf16(traditional, kCodePageGbk), kCodePageBig5);
}

std::string Big5ToGbkSimplified(const char* text, int length) {
  if (TextsHeldAsUtf8()) return MapToSimplified(text, length);
  return Mapped(Script::Simplified, Big5ToGbk(text, length));
}

std::string HeldBig5ToGbk(const char* text, int length) {
  if (TextsHeldAsUtf8()) return std::string(Bytes(text, length));
  return Big5ToGbk(text, length);
}

void Big5ToGbk(TextBuffer& text) {
  if (TextsHeldAsUtf8()) return;
  ConvertInPlace(text, [](const char* t, int n) { return Big5ToGbk(t, n); });
}

void Big5ToGbkSimplified(TextBuffer& text) {
  if (TextsHeldAsUtf8()) return MapInPlace(Script::Simplified, text);
  ConvertInPlace(text, [](const char* t, int n) { return Big5ToGbkSimplified(t, n); });
}

// Mapped and re-encoded in the buffer itself: a large chapter is held twice
// on its way (as GBK and as UTF-16), not four times.
void GbkToBig5Traditional(TextBuffer& text) {
  if (text.Length() == 0) return;
  MapInPlace(Script::Traditional, text);
  if (TextsHeldAsUtf8()) return;
  const std::u16string units = DecodeToUtf16(
      std::string_view(text.Data(), static_cast<size_t>(text.Length())), kCodePageGbk);
  const std::size_t n = EncodeFromUtf16(units, kCodePageBig5, [&text](std::size_t size) {
    text.Resize(static_cast<std::int32_t>(size));
    return text.Data();
  });
  text.Resize(static_cast<std::int32_t>(strnlen(text.Data(), n)));
}

void MapToSimplified(TextBuffer& text) { MapInPlace(Script::Simplified, text); }

void MapUtf16LeToSimplified(void* units, std::size_t count) {
  MapUtf16Bytes(Tables().unicodeToSimplified, static_cast<char*>(units), count);
}

void MapUtf16LeToTraditional(void* units, std::size_t count) {
  MapUtf16Bytes(Tables().unicodeToTraditional, static_cast<char*>(units), count);
}

void MapToTraditional(TextBuffer& text) { MapInPlace(Script::Traditional, text); }

}  // namespace velisto

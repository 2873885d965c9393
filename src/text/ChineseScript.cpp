#include "text/ChineseScript.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Charsets.h"
#include "text/CodePages.h"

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

struct ScriptTables {
  CodeTable toSimplified = TableOf(kToSimplified);
  CodeTable toTraditional = TableOf(kToTraditional);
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

std::string MapGbk(const CodeTable& table, std::string_view text) {
  std::string out(text);
  MapGbkBytes(table, out.data(), out.size());
  return out;
}

// The same mapping in the buffer itself, which then ends at its first 0
// byte as the copying forms do.
void MapGbkInPlace(const CodeTable& table, TextBuffer& text) {
  const size_t n = static_cast<size_t>(text.Length());
  if (n == 0) return;
  MapGbkBytes(table, text.Data(), n);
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

std::string MapToSimplified(const char* text, int length) {
  return MapGbk(Tables().toSimplified, Bytes(text, length));
}

std::string MapToTraditional(const char* text, int length) {
  return MapGbk(Tables().toTraditional, Bytes(text, length));
}

std::string GbkToBig5Traditional(const char* text, int length) {
  const std::string traditional = MapToTraditional(text, length);
  return EncodeFromUtf16(DecodeToUtf16(traditional, kCodePageGbk), kCodePageBig5);
}

std::string Big5ToGbkSimplified(const char* text, int length) {
  const std::string gbk = Big5ToGbk(text, length);
  return MapGbk(Tables().toSimplified, gbk);
}

void Big5ToGbk(TextBuffer& text) {
  ConvertInPlace(text, [](const char* t, int n) { return Big5ToGbk(t, n); });
}

void Big5ToGbkSimplified(TextBuffer& text) {
  ConvertInPlace(text, [](const char* t, int n) { return Big5ToGbkSimplified(t, n); });
}

// Mapped and re-encoded in the buffer itself: a large chapter is held twice
// on its way (as GBK and as UTF-16), not four times.
void GbkToBig5Traditional(TextBuffer& text) {
  if (text.Length() == 0) return;
  MapGbkInPlace(Tables().toTraditional, text);
  const std::u16string units =
      DecodeToUtf16(std::string_view(text.Data(), static_cast<size_t>(text.Length())), kCodePageGbk);
  const std::size_t n = EncodeFromUtf16(units, kCodePageBig5, [&text](std::size_t size) {
    text.Resize(static_cast<std::int32_t>(size));
    return text.Data();
  });
  text.Resize(static_cast<std::int32_t>(strnlen(text.Data(), n)));
}

void MapToSimplified(TextBuffer& text) { MapGbkInPlace(Tables().toSimplified, text); }

void MapToTraditional(TextBuffer& text) { MapGbkInPlace(Tables().toTraditional, text); }

}  // namespace velisto

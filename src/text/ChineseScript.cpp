#include "text/ChineseScript.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Charsets.h"
#include "text/CodePages.h"
#include "text/TextFixer.h"

namespace velisto {
namespace {

using CodeTable = std::vector<std::uint16_t>;  // indexed by lead << 8 | trail

struct GbkChar {
  std::uint16_t code;
  UChar32 unicode;
};

std::string_view Bytes(const char* text, int length) {
  if (!text) return {};
  if (length <= 0) return std::string_view(text);
  return std::string_view(text, static_cast<size_t>(length));
}

std::string CodeBytes(std::uint16_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The double-byte characters of code page 936 that survive a round trip, so
// that a character mapped to itself can never come back as a different code.
std::vector<GbkChar> DoubleByteCharacters() {
  std::vector<GbkChar> chars;
  chars.reserve(24000);
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      const std::u16string wide = DecodeToUtf16(CodeBytes(code), kCodePageGbk);
      if (wide.size() != 1 || wide[0] == u'?') continue;
      if (EncodeFromUtf16(wide, kCodePageGbk) != CodeBytes(code)) continue;
      chars.push_back({code, wide[0]});
    }
  }
  return chars;
}

// Transliterates every character on its own: the transforms carry word rules,
// and neighbouring characters must not change a character's counterpart. One
// call over all characters, one per line, is far cheaper than one call each.
std::vector<icu::UnicodeString> TransliterateEach(const char* id,
                                                  const std::vector<GbkChar>& chars) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> transform(
      icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !transform) return {};

  icu::UnicodeString all;
  for (const GbkChar& c : chars) all.append(c.unicode).append(u'\n');
  transform->transliterate(all);

  std::vector<icu::UnicodeString> results;
  results.reserve(chars.size());
  int32_t start = 0;
  for (int32_t end; (end = all.indexOf(u'\n', start)) >= 0; start = end + 1) {
    results.emplace_back(all, start, end - start);
  }
  if (results.size() == chars.size()) return results;

  // A transform that added or removed line breaks: fall back to single calls.
  results.clear();
  for (const GbkChar& c : chars) {
    icu::UnicodeString one(c.unicode);
    transform->transliterate(one);
    results.push_back(one);
  }
  return results;
}

CodeTable BuildCodeTable(const char* id, const std::vector<GbkChar>& chars) {
  CodeTable table(0x10000);
  for (std::uint32_t code = 0; code < table.size(); ++code) {
    table[code] = static_cast<std::uint16_t>(code);
  }
  const std::vector<icu::UnicodeString> results = TransliterateEach(id, chars);
  for (size_t i = 0; i < results.size(); ++i) {
    const icu::UnicodeString& result = results[i];
    if (result.isEmpty() || result.countChar32() != 1) continue;
    if (result.char32At(0) == chars[i].unicode) continue;
    const std::string encoded = EncodeFromUtf16(
        std::u16string_view(result.getBuffer(), static_cast<size_t>(result.length())),
        kCodePageGbk);
    if (encoded.size() != 2 || !(static_cast<unsigned char>(encoded[0]) & 0x80)) continue;
    const auto target = static_cast<std::uint16_t>(static_cast<unsigned char>(encoded[0]) << 8 |
                                                   static_cast<unsigned char>(encoded[1]));
    if (target != chars[i].code) table[chars[i].code] = target;
  }
  return table;
}

bool InBig5(char16_t unicode) {
  const std::u16string wide(1, unicode);
  const std::string big5 = EncodeFromUtf16(wide, kCodePageBig5);
  return big5.size() == 2 && DecodeToUtf16(big5, kCodePageBig5) == wide;
}

// Where the transform picks a variant that Big5 lacks (启 to 啓, 钩 to 鈎), a
// traditional character that simplifies to the same character and that Big5
// holds (啟, 鉤) serves instead, so that text going out as Big5 keeps it.
void PreferBig5Forms(const std::vector<GbkChar>& chars, const CodeTable& toSimplified,
                     CodeTable& toTraditional) {
  std::vector<char16_t> unicodeOf(0x10000);
  for (const GbkChar& c : chars) unicodeOf[c.code] = static_cast<char16_t>(c.unicode);
  std::vector<std::vector<std::uint16_t>> traditionalOf(0x10000);
  for (const GbkChar& c : chars) {
    if (toSimplified[c.code] != c.code) traditionalOf[toSimplified[c.code]].push_back(c.code);
  }
  for (const GbkChar& c : chars) {
    const std::uint16_t current = toTraditional[c.code];
    if (current == c.code || InBig5(unicodeOf[current])) continue;
    for (const std::uint16_t candidate : traditionalOf[c.code]) {
      if (InBig5(unicodeOf[candidate])) {
        toTraditional[c.code] = candidate;
        break;
      }
    }
  }
}

struct ScriptTables {
  ScriptTables() {
    const std::vector<GbkChar> chars = DoubleByteCharacters();
    toSimplified = BuildCodeTable("Hant-Hans", chars);
    toTraditional = BuildCodeTable("Hans-Hant", chars);
    PreferBig5Forms(chars, toSimplified, toTraditional);
  }
  CodeTable toSimplified;
  CodeTable toTraditional;
};

// Built on first use, once per process: chapters of every book share it.
const ScriptTables& Tables() {
  static const ScriptTables tables;
  return tables;
}

// Maps the double-byte characters of the n bytes at text where they stand.
void MapGbkBytes(const CodeTable& table, char* text, size_t n) {
  for (size_t i = 0; i < n;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80 || i + 1 == n) {
      ++i;
      continue;
    }
    const std::uint16_t mapped = table[lead << 8 | static_cast<unsigned char>(text[i + 1])];
    text[i] = static_cast<char>(mapped >> 8);
    text[i + 1] = static_cast<char>(mapped & 0xFF);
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

void GbkToBig5Traditional(TextBuffer& text) {
  ConvertInPlace(text, [](const char* t, int n) { return GbkToBig5Traditional(t, n); });
}

void MapToSimplified(TextBuffer& text) { MapGbkInPlace(Tables().toSimplified, text); }

void MapToTraditional(TextBuffer& text) { MapGbkInPlace(Tables().toTraditional, text); }

bool LoadTableFile(TextFixer& fixer) {
  ReplaceTable& table = fixer.CachedTable();
  if (fixer.ReloadTable()) table.Clear();
  if (!table.Empty()) return true;

  // The name is GBK on Windows; here file names are UTF-8.
  std::ifstream file("繁简表.tab");
  if (!file) return false;
  std::string search;
  std::string replace;
  std::getline(file, search);
  std::getline(file, replace);
  file.close();
  // Lines are C strings there: they end at a 0 byte, and a CR LF line end
  // leaves no CR behind.
  for (std::string* line : {&search, &replace}) {
    line->resize(std::string_view(line->c_str()).size());
    if (!line->empty() && line->back() == '\r') line->pop_back();
  }
  table.BuildTable(search, replace, '/', true);
  fixer.ReloadTable() = false;
  return true;
}

}  // namespace velisto

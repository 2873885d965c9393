#include "text/ScriptTableBuilder.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/Charsets.h"

namespace velisto {
namespace {

struct GbkChar {
  std::uint16_t code;
  UChar32 unicode;
};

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

bool IsHan(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

std::vector<std::uint16_t> BuildCodeTable(const char* id, const std::vector<GbkChar>& chars) {
  std::vector<std::uint16_t> table(0x10000);
  for (std::uint32_t code = 0; code < table.size(); ++code) {
    table[code] = static_cast<std::uint16_t>(code);
  }
  const std::vector<icu::UnicodeString> results = TransliterateEach(id, chars);
  for (size_t i = 0; i < results.size(); ++i) {
    const icu::UnicodeString& result = results[i];
    if (result.isEmpty() || result.countChar32() != 1) continue;
    if (result.char32At(0) == chars[i].unicode) continue;
    // Han characters only: the transforms also turn corner brackets into
    // curly quotes and the like, which a book's punctuation keeps.
    if (!IsHan(chars[i].unicode) || !IsHan(result.char32At(0))) continue;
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
void PreferBig5Forms(const std::vector<GbkChar>& chars,
                     const std::vector<std::uint16_t>& toSimplified,
                     std::vector<std::uint16_t>& toTraditional) {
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

}  // namespace

ScriptCodeTables BuildScriptCodeTables() {
  const std::vector<GbkChar> chars = DoubleByteCharacters();
  ScriptCodeTables tables;
  tables.ToSimplified = BuildCodeTable("Hant-Hans", chars);
  tables.ToTraditional = BuildCodeTable("Hans-Hant", chars);
  PreferBig5Forms(chars, tables.ToSimplified, tables.ToTraditional);
  return tables;
}

}  // namespace velisto

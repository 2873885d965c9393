/*
 * Collects the single characters that OpenCC's simplifying dictionaries change and keeps those
 * GB2312 lacks. Three configurations are walked down to their dictionary entries, and their finds
 * meet in one bit set.
 */
#include "text/TraditionalOnlyBuilder.h"

#include <bitset>
#include <opencc/Config.hpp>
#include <opencc/Conversion.hpp>
#include <opencc/ConversionChain.hpp>
#include <opencc/Converter.hpp>
#include <opencc/Dict.hpp>
#include <opencc/DictEntry.hpp>
#include <opencc/Lexicon.hpp>
#include <string>

#include "platform/Charsets.h"

namespace velisto {
namespace {

// GB2312's characters are its rows A1..F7, each of the bytes A1..FE, in GBK.
bool InGb2312(char16_t c) {
  // U+570B is 87 F8 in GBK; its lead byte is below A1, so it is not in GB2312.
  const std::string bytes = EncodeFromUtf16({&c, 1}, kCodePageGbk);
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  return bytes.size() == 2 && byte(0) >= 0xA1 && byte(0) <= 0xF7 && byte(1) >= 0xA1 &&
         byte(1) <= 0xFE;
}

}  // namespace

std::vector<char16_t> BuildTraditionalOnly() {
  // One bit for each UTF-16 unit: duplicates across configurations merge, and reading the bits
  // upward gives code point order.
  std::bitset<0x10000> set;
  for (const char* configuration : {"t2s.json", "tw2s.json", "hk2s.json"}) {
    try {
      opencc::Config config;
      const opencc::ConverterPtr converter = config.NewFromFile(configuration);
      for (const opencc::ConversionPtr& conversion :
           converter->GetConversionChain()->GetConversions()) {
        const opencc::LexiconPtr lexicon = conversion->GetDict()->GetLexicon();
        for (const std::unique_ptr<opencc::DictEntry>& entry : *lexicon) {
          const std::u16string key = DecodeToUtf16(entry->Key(), kCodePageUtf8);
          // Drops phrases, characters beyond U+FFFF, which take two units, and entries whose
          // default conversion is the character itself.
          if (key.size() != 1 || entry->GetDefault() == entry->Key()) continue;
          if (!InGb2312(key[0])) set.set(key[0]);
        }
      }
    } catch (const std::exception&) {
      // A failure discards what earlier configurations gave, so a partial list is never returned.
      return {};
    }
  }
  std::vector<char16_t> characters;
  for (std::size_t c = 0; c < set.size(); ++c)
    if (set[c]) characters.push_back(static_cast<char16_t>(c));
  return characters;
}

}  // namespace velisto

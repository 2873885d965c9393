/*
 * Converts text between UTF-8 and code pages 936 and 950 by table look-up instead of running a
 * converter over each text. The first request for a code page builds its tables by sending the
 * BMP, the single bytes and the candidate byte pairs through the converter; afterwards they are
 * only read, so threads can share them. Encoding, counting and decoding each walk their input once
 * and give up at the first sequence or code without an entry. A refusal concerns the whole text,
 * so the caller can hand all of it to the converter.
 */
#include "platform/DoubleByteTables.h"

#include <array>
#include <memory>
#include <mutex>

#include "platform/Charsets.h"
#include "platform/Utf8Writing.h"

namespace velisto {
namespace {

constexpr std::uint16_t kNotTabled = 0xFFFF;  // in fromUnicode_: left to the converter
// The constructor stores no character from 0xFFFE up, so neither mark can be mistaken for a real
// entry.
constexpr char16_t kNone = 0xFFFF;            // in toUnicode_
constexpr char16_t kFirstByte = 0xFFFE;

// The stand-in of a kept byte: ED B2..B3 followed by a continuation byte.
bool IsStandIn(unsigned char second, unsigned char third) {
  // Masking the low bit accepts B2 and B3 alike; that bit is bit 6 of the kept byte.
  return (second & 0xFE) == 0xB2 && (third & 0xC0) == 0x80;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The BMP character of the valid UTF-8 sequence of two or three bytes at p
// (n bytes left), with its length; length 0 for anything else, and 4 for a
// valid sequence beyond the BMP.
struct Decoded {
  // Also 0 when Length is 0 or 4, so Length must be checked before this serves as an index.
  std::uint32_t Char;
  std::size_t Length;
};

Decoded DecodeUtf8(const unsigned char* p, std::size_t n) {
  const unsigned char lead = p[0];
  // C0 and C1 are excluded because they could only start overlong forms of ASCII. C3 A9 gives 03
  // << 6 | 29 = E9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (n < 2 || !IsContinuation(p[1])) return {0, 0};
    return {static_cast<std::uint32_t>((lead & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (n < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return {0, 0};
    // E0 with a second byte below A0 is overlong; ED with one above 9F is a surrogate.
    if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F)) return {0, 0};
    return {static_cast<std::uint32_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)),
            3};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (n < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
      return {0, 0};
    // F0 below 90 is overlong, and F4 above 8F lies past U+10FFFF.
    if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F)) return {0, 0};
    return {0, 4};
  }
  return {0, 0};
}

// The text's lines, at most count of them; fewer when the text has fewer.
std::vector<std::u16string_view> Lines(const std::u16string& text, std::size_t count) {
  // The views point into text, which must outlive them. A tail with no line feed after it is
  // dropped.
  std::vector<std::u16string_view> lines;
  lines.reserve(count);
  std::size_t at = 0;
  while (lines.size() < count) {
    const std::size_t end = text.find(u'\n', at);
    if (end == std::u16string::npos) break;
    lines.emplace_back(text.data() + at, end - at);
    at = end + 1;
  }
  return lines;
}

}  // namespace

// The tables are taken from the converter in three calls, each character or
// code followed by a line feed, which every character's bytes leave alone.
DoubleByteTables::DoubleByteTables(int codePage)
    : fromUnicode_(0x10000, kNotTabled), toUnicode_(0x10000, kNone) {
  std::u16string characters;
  characters.reserve(0x20000);
  for (std::uint32_t c = 0; c < 0x10000; ++c) {
    // Lone surrogates are no characters; their entries stay kNotTabled.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    characters += static_cast<char16_t>(c);
    characters += u'\n';
  }
  const std::string encoded = EncodeFromUtf16(characters, codePage);
  std::size_t at = 0;
  for (std::size_t i = 0; i < characters.size() && at < encoded.size(); i += 2) {
    // The line feed's own entry is two line feeds in a row. Without starting one byte later, it
    // would come out empty and every later character would get its neighbour's bytes.
    const std::size_t end = encoded.find('\n', at + (characters[i] == u'\n' ? 1 : 0));
    if (end == std::string::npos) break;
    const std::string_view bytes(encoded.data() + at, end - at);
    // A character the code page lacks came back as "?" and is tabled as 3F, so it needs no
    // converter later. Results of any other shape stay kNotTabled.
    if (bytes.size() == 1)
      fromUnicode_[characters[i]] = static_cast<unsigned char>(bytes[0]);
    else if (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0x81)
      fromUnicode_[characters[i]] = static_cast<std::uint16_t>(
          static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
    at = end + 1;
  }
  // Bytes that decode alone; the others of 81..FE may start a pair.
  // (The line feed itself is the one byte left out.)
  std::string singles;
  for (std::uint32_t b = 0; b < 0x100; ++b) {
    if (b == '\n') continue;
    singles += static_cast<char>(b);
    singles += '\n';
  }
  const std::u16string decodedSingles = DecodeToUtf16(singles, codePage);
  const std::vector<std::u16string_view> single = Lines(decodedSingles, 0xFF);
  toUnicode_['\n'] = u'\n';
  for (std::uint32_t i = 0; i < single.size(); ++i) {
    const std::uint32_t b = i < '\n' ? i : i + 1;
    // A "?" is a true result only for byte 3F; for others it marks a failed decoding.
    const bool one = single[i].size() == 1 && (single[i][0] != u'?' || b == '?');
    // A byte in this range that does decode alone gets neither entry, so Decode refuses it as a
    // first byte.
    const bool mayLead = b >= 0x81 && b <= 0xFE;
    if (one && !mayLead && single[i][0] < kFirstByte) toUnicode_[b] = single[i][0];
    if (!one && mayLead) toUnicode_[b] = kFirstByte;
  }
  std::string pairs;
  std::vector<std::uint32_t> codes;
  for (std::uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
    if (toUnicode_[lead] != kFirstByte) continue;
    for (std::uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
      pairs += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
      // Keeps codes in step with the lines of pairs. Pair codes start at 8140, clear of the single
      // bytes at 00..FF, so one table holds both.
      codes.push_back(lead << 8 | trail);
    }
  }
  const std::u16string decodedPairs = DecodeToUtf16(pairs, codePage);
  const std::vector<std::u16string_view> pair = Lines(decodedPairs, codes.size());
  for (std::size_t i = 0; i < pair.size(); ++i) {
    // A pair that yields two units, such as a character beyond the BMP, is treated as undecodable
    // and keeps kNone.
    const char16_t c = pair[i].size() == 1 ? pair[i][0] : u'?';
    if (c != u'?' && c < kFirstByte && (c < 0xD800 || c > 0xDFFF)) toUnicode_[codes[i]] = c;
  }
}

const DoubleByteTables* DoubleByteTables::For(int codePage) {
  if (codePage == kCodePageAnsi) codePage = ProcessAnsiCodePage();
  static std::once_flag gbkMade, big5Made;
  static std::unique_ptr<DoubleByteTables> gbk, big5;
  switch (codePage) {
    case kCodePageGbk:
      // If building throws, the flag stays unset and the next call tries again. The constructor
      // runs inside call_once, so the conversions it uses must not call For with the same code
      // page.
      std::call_once(gbkMade, [] { gbk = std::make_unique<DoubleByteTables>(kCodePageGbk); });
      return gbk.get();
    case kCodePageBig5:
      std::call_once(big5Made, [] { big5 = std::make_unique<DoubleByteTables>(kCodePageBig5); });
      return big5.get();
    default:
      return nullptr;
  }
}

bool DoubleByteTables::Encode(std::string_view utf8, std::string& out) const {
  const std::size_t before = out.size();
  // Growing out may move its buffer, so utf8 must not be a view of out.
  out.resize(before + utf8.size());
  const std::size_t n = EncodeInto(utf8, out.data() + before);
  out.resize(n == std::string::npos ? before : before + n);
  return n != std::string::npos;
}

std::size_t DoubleByteTables::EncodeInto(std::string_view utf8, char* out) const {
  char* put = out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  const std::uint16_t* const table = fromUnicode_.data();
  while (p < end) {
    if (*p < 0x80) {
      *put++ = static_cast<char>(*p++);
      continue;
    }
    const std::size_t left = static_cast<std::size_t>(end - p);
    // The common case first: a character of three bytes, Han characters
    // among them, whose first byte needs no range of its own checked.
    if (left >= 3 && p[0] >= 0xE1 && p[0] <= 0xEC && ((p[1] ^ 0x80) | (p[2] ^ 0x80)) < 0x40) {
      // XOR with 80 brings a continuation byte below 40, so one comparison tests both. E4 B8 AD
      // gives index 4000 | E00 | 2D = 4E2D, where GBK has D6 D0.
      const std::uint16_t bytes = table[(p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)];
      // Bytes already put remain in the buffer; only the return value says they are void.
      if (bytes == kNotTabled) return std::string::npos;
      if (bytes >= 0x100) *put++ = static_cast<char>(bytes >> 8);
      *put++ = static_cast<char>(bytes & 0xFF);
      p += 3;
      continue;
    }
    // Must come before DecodeUtf8, which rejects these as surrogates. ED B3 BF gives 80 | 40 | 3F
    // = FF.
    if (*p == 0xED && left >= 3 && IsStandIn(p[1], p[2])) {
      *put++ = static_cast<char>(0x80 | (p[1] & 1) << 6 | (p[2] & 0x3F));
      p += 3;
      continue;
    }
    const Decoded c = DecodeUtf8(p, left);
    if (c.Length == 0) return std::string::npos;
    const std::uint16_t bytes = c.Length < 4 ? table[c.Char] : '?';
    if (bytes == kNotTabled) return std::string::npos;
    if (bytes >= 0x100) *put++ = static_cast<char>(bytes >> 8);
    *put++ = static_cast<char>(bytes & 0xFF);
    p += c.Length;
  }
  return static_cast<std::size_t>(put - out);
}

// Takes the same branches as EncodeInto, and the two must change together or buffers sized by this
// count will not fit.
bool DoubleByteTables::CountBytes(std::string_view utf8, std::size_t& count) const {
  std::size_t n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      ++n;
      ++p;
      continue;
    }
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (*p == 0xED && left >= 3 && IsStandIn(p[1], p[2])) {
      ++n;
      p += 3;
      continue;
    }
    const Decoded c = DecodeUtf8(p, left);
    if (c.Length == 0) return false;
    const std::uint16_t bytes = c.Length < 4 ? fromUnicode_[c.Char] : '?';
    if (bytes == kNotTabled) return false;
    n += bytes >= 0x100 ? 2 : 1;
    p += c.Length;
  }
  // Written only on success; a refused text leaves the caller's value alone.
  count = n;
  return true;
}

bool DoubleByteTables::Decode(std::string_view bytes, std::string& out) const {
  const std::size_t before = out.size();
  // Three bytes per input byte is the worst case: a single byte can become a BMP character of
  // three UTF-8 bytes.
  out.resize(before + bytes.size() * 3);
  char* put = out.data() + before;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      *put++ = static_cast<char>(*p++);
      continue;
    }
    char16_t c = toUnicode_[*p];
    std::size_t length = 1;
    if (c == kFirstByte) {
      // A first byte at the very end has no partner and counts as undecodable, as does a second
      // byte below 40, which has no entry.
      c = p + 1 < end ? toUnicode_[static_cast<std::size_t>(p[0]) << 8 | p[1]] : kNone;
      length = 2;
    }
    if (c == kNone || c == kFirstByte) {
      out.resize(before);
      return false;
    }
    put = PutUtf8(c, put);
    // Skipping both bytes of a pair matters because the second may be below 80, such as 5C, and
    // would otherwise be copied as ASCII.
    p += length;
  }
  out.resize(static_cast<std::size_t>(put - out.data()));
  return true;
}

}  // namespace velisto

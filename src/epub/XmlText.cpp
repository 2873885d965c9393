#include "epub/XmlText.h"

#include <cstdint>

namespace velisto {
namespace {

constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The character at text[at] and the bytes it takes; a byte that does not
// begin a well-formed sequence (overlong, surrogate, past U+10FFFF, cut
// short) comes back as kNotUtf8 taking that one byte.
char32_t NextCharacter(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t count;
  char32_t c;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kNotUtf8;
  }
  if (text.size() - at < count) return kNotUtf8;
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint8_t b = byte(i);
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return kNotUtf8;
    c = (c << 6) | (b & 0x3F);
  }
  length = count;
  return c;
}

// Past the three-byte characters led by E1 to EC or EE from text[at] on,
// the Chinese ones among them: none is a surrogate, a control or
// U+FFFE/U+FFFF.
inline std::size_t PastPlainThreeBytes(std::string_view text, std::size_t at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  while (size - at >= 3) {
    const std::uint8_t lead = p[at];
    if (!((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE) || (p[at + 1] & 0xC0) != 0x80 ||
        (p[at + 2] & 0xC0) != 0x80)
      break;
    at += 3;
  }
  return at;
}

bool Allowed(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  return c != 0xFFFE && c != 0xFFFF && c != kNotUtf8;
}

bool IsSpace(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case 0x00A0:  // no-break space
    case 0x200B:  // zero-width space
    case 0x3000:  // ideographic space
    case 0xFEFF:  // zero-width no-break space, a stray byte-order mark
      return true;
    default:
      return false;
  }
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view utf8) {
  // Characters kept as they are go out in runs, not one by one.
  std::size_t run = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    // Printable ASCII other than the marks XML gives a meaning, the most of
    // most texts, needs no closer look.
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte >= 0x20 && byte < 0x7F && byte != '&' && byte != '<' && byte != '>' && byte != '"') {
      ++at;
      continue;
    }
    // Nor do most Chinese characters.
    if (const std::size_t past = PastPlainThreeBytes(utf8, at); past != at) {
      at = past;
      continue;
    }
    std::size_t length;
    const char32_t c = NextCharacter(utf8, at, length);
    std::string_view replacement;
    switch (c) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '"':
        replacement = "&quot;";
        break;
      default:
        if (Allowed(c)) {
          at += length;
          continue;
        }
    }
    out.append(utf8.substr(run, at - run));
    out.append(replacement);
    at += length;
    run = at;
  }
  out.append(utf8.substr(run));
}

std::string XmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendXmlText(out, utf8);
  return out;
}

bool IsBlankText(std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length;
    const char32_t c = NextCharacter(utf8, at, length);
    if (Allowed(c) && !IsSpace(c)) return false;
    at += length;
  }
  return true;
}

}  // namespace velisto

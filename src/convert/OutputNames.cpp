/*
 * SafeFileName replaces forbidden characters in an ANSI title, while FileNameWithin converts such
 * a stem to UTF-8 first and cuts it afterwards, so the limit counts UTF-8 bytes.
 */
#include "convert/OutputNames.h"

#include <cstring>

#include "text/CodePages.h"

namespace velisto {
namespace {

constexpr char kReplacement = '_';
constexpr size_t kMaxFileNameBytes = 255;

bool Forbidden(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

std::string SafeFileName(std::string_view title) {
  std::string name;
  name.reserve(title.size());
  for (size_t i = 0; i < title.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(title[i]);
    // A high byte takes the next byte along unchanged, as a double-byte trail can equal an ASCII
    // sign such as 0x5C, the backslash.
    if (c >= 0x80 && i + 1 < title.size() && title[i + 1] != '\0') {
      name += title[i];
      name += title[++i];
    } else {
      name += Forbidden(c) ? kReplacement : static_cast<char>(c);
    }
  }
  if (name.empty() || name == "." || name == "..") return std::string(1, kReplacement);
  return name;
}

std::string FileNameWithin(std::string_view utf8Prefix, std::string_view ansiStem,
                           std::string_view utf8Suffix) {
  std::string stem = Utf8FromAnsi(ansiStem);
  const size_t fixed = utf8Prefix.size() + utf8Suffix.size();
  const size_t room = kMaxFileNameBytes > fixed ? kMaxFileNameBytes - fixed : 0;
  if (stem.size() > room) {
    // With prefix "001_" and suffix ".txt" room is 247; a three-byte character at 246 to 248 makes
    // cut step back to 246, dropping it whole.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return std::string(utf8Prefix) + stem + std::string(utf8Suffix);
}

}  // namespace velisto

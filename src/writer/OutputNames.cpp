/*
 * Builds file names that keep to the file system's limit, counted in UTF-8 bytes and cut only
 * between characters. SafeFileName cleans a title, FileNameWithin joins and shortens the parts of
 * a name, and OutputCandidates::At numbers a path.
 */
#include "writer/OutputNames.h"

#include <cstring>

#include "platform/CodePageNames.h"
#include "text/CodePages.h"
#include "text/Utf8Characters.h"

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
  for (size_t i = 0; i < title.size();) {
    const size_t length = Utf8CharacterBytes(title, i);
    const unsigned char c = static_cast<unsigned char>(title[i]);
    // Characters of several bytes are kept whole, since each forbidden character is a single byte.
    if (length > 1)
      name.append(title.substr(i, length));
    else
      name += Forbidden(c) ? kReplacement : static_cast<char>(c);
    i += length;
  }
  if (name.empty() || name == "." || name == "..") return std::string(1, kReplacement);
  return name;
}

std::string FileNameWithin(std::string_view utf8Prefix, std::string_view utf8Stem,
                           std::string_view utf8Suffix, std::string_view utf8CutMark) {
  std::string stem = HeldInCodePage(utf8Stem, kCodePageUtf8);
  const size_t fixed = utf8Prefix.size() + utf8Suffix.size();
  const size_t room = kMaxFileNameBytes > fixed ? kMaxFileNameBytes - fixed : 0;
  if (stem.size() > room) {
    // With no prefix, a 5-byte suffix and a 2-byte mark, room is 250 and the cut falls at 248, or
    // earlier if that byte continues a character.
    size_t cut = room > utf8CutMark.size() ? room - utf8CutMark.size() : 0;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
    stem += utf8CutMark;
  }
  std::string name = std::string(utf8Prefix) + stem + std::string(utf8Suffix);
  for (char& c : name) {
    if (c == '/') c = kReplacement;
  }
  return name;
}

std::string OutputCandidates::At(int k) const {
  if (k == 0) return Base + Suffix;
  const std::string number = "_" + std::to_string(k);
  std::string base = Base;
  const std::size_t slash = base.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Only the name after the last slash is measured and cut; the folders before it stay as they
  // are.
  while (base.size() > nameStart &&
         base.size() - nameStart + number.size() + Suffix.size() > kMaxFileNameBytes) {
    char dropped;
    // Bytes come off the end until a character's first byte has gone, so a three-byte character
    // takes three rounds.
    do {
      dropped = base.back();
      base.pop_back();
    } while (base.size() > nameStart && (static_cast<unsigned char>(dropped) & 0xC0) == 0x80);
  }
  return base + number + Suffix;
}

}  // namespace velisto

/*
 * Turns the lines of a golden run into the manifest's text, reads that text back, and compares two
 * lists of lines. Formatting and comparing both order lines by set, book and path, and both cut
 * digests by the same rule, so a run's full digest can be matched with the shortened one from a
 * file. In memory a path is raw bytes; it is escaped only as text is written and unescaped as it
 * is read. Reading reports failure through the Error field.
 */
#include "golden/GoldenManifest.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include "platform/Charsets.h"

namespace velisto::golden {
namespace {

constexpr char kHeader[] =
    "# Digests of every output of the golden conversions (tests/golden/README.md).\n"
    "# Made by build/bin/make-golden --write tests/golden/outputs.sha256; never by hand.\n"
    "# HASH SET BOOK PATH: PATH lies below the run's out/BOOK/ (in/NAME: beside the book);\n"
    "# for velisto-fix it is the rules run. (console) is what the run printed, with its status.\n";

// A manifest keeps the first 128 bits of each SHA-256: as sure to tell any
// change, in half the room.
constexpr std::size_t kDigestHexDigits = 32;

using Key = std::tuple<std::string, std::string, std::string>;

// Applied to both sides of a comparison: 32 digits read from a manifest pass unchanged, and a
// run's 64 lose their second half.
std::string Recorded(const GoldenLine& line) { return line.Hash.substr(0, kDigestHexDigits); }

// Leaves the hash out, so that a new digest shows as one change and not as one output missing and
// another unexpected.
Key KeyOf(const GoldenLine& line) { return {line.Set, line.Book, line.Path}; }

// The backslash is not plain because it starts an escape: left alone, a path holding the four
// characters \x41 would read back as A.
bool IsPlain(unsigned char c) { return c >= 0x20 && c != 0x7F && c != '\\'; }

// The bytes of the UTF-8 character that starts there; 0 when none does.
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  // Bytes from 0x80 to 0xC1 start no character: they are continuation bytes or would start
  // overlong forms.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  return InvalidUtf8At(text.substr(at, length)) == std::string_view::npos ? length : 0;
}

std::string Escaped(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    // A length of 0 means the byte must be escaped. Only that byte is consumed, so a valid
    // character right after a broken one is still kept: the bytes 61 0A become a\x0A.
    const std::size_t length = c < 0x80 ? (IsPlain(c) ? 1 : 0) : Utf8CharacterAt(path, i);
    if (length > 0) {
      out += path.substr(i, length);
      i += length;
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
    ++i;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for an escape that Escaped never writes.
bool Unescaped(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // An escape needs three more characters, the last of them at i + 3; a path that ends in \x4 is
    // refused.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
    const int high = HexDigit(text[i + 2]), low = HexDigit(text[i + 3]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return true;
}

std::string Shown(const GoldenLine& line) {
  return "set " + line.Set + ", book " + line.Book + ", " + Escaped(line.Path);
}

}  // namespace

std::string FormatManifest(std::vector<GoldenLine> lines) {
  std::sort(lines.begin(), lines.end(),
            [](const GoldenLine& a, const GoldenLine& b) { return KeyOf(a) < KeyOf(b); });
  std::string text = kHeader;
  for (const GoldenLine& line : lines)
    text += Recorded(line) + " " + line.Set + " " + line.Book + " " + Escaped(line.Path) + "\n";
  return text;
}

ReadManifest ReadManifestFile(const std::string& path) {
  ReadManifest read;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    read.Error = "cannot read " + path;
    return read;
  }
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    ++number;
    // Skipped lines are counted too, so the number in an error is the line's place in the file.
    if (text.empty() || text[0] == '#') continue;
    GoldenLine line;
    std::istringstream fields(text);
    std::string escaped;
    fields >> line.Hash >> line.Set >> line.Book;
    // Drops just the one separating space, so a path that begins with spaces, or holds some, comes
    // back whole. Set and book ids cannot hold any.
    fields.get();
    std::getline(fields, escaped);
    if (line.Book.empty() || escaped.empty() || !Unescaped(escaped, line.Path)) {
      read.Error = path + ": line " + std::to_string(number) + " is no HASH SET BOOK PATH";
      return read;
    }
    read.Lines.push_back(std::move(line));
  }
  return read;
}

std::vector<std::string> Differences(std::vector<GoldenLine> recorded,
                                     std::vector<GoldenLine> now) {
  // The pointers lead into the two by-value parameters, which outlive the map. For a key given
  // twice in one list, the last line counts.
  std::map<Key, std::pair<const GoldenLine*, const GoldenLine*>> both;
  for (const GoldenLine& line : recorded) both[KeyOf(line)].first = &line;
  for (const GoldenLine& line : now) both[KeyOf(line)].second = &line;
  std::vector<std::string> differences;
  for (const auto& [key, pair] : both) {
    const auto [before, after] = pair;
    if (!after)
      differences.push_back("missing: " + Shown(*before) + " (recorded, not written now)");
    else if (!before)
      differences.push_back("unexpected: " + Shown(*after) + " (not recorded)");
    else if (after->Hash.empty() || Recorded(*before) != Recorded(*after))
      differences.push_back("changed: " + Shown(*after) + " (recorded " + Recorded(*before) +
                            ", now " + (after->Hash.empty() ? "no digest" : Recorded(*after)) +
                            ")");
  }
  return differences;
}

std::vector<GoldenLine> LinesOfSet(const std::vector<GoldenLine>& lines, const std::string& set) {
  std::vector<GoldenLine> of;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(of),
               [&](const GoldenLine& line) { return line.Set == set; });
  return of;
}

}  // namespace velisto::golden

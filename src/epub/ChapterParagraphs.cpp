#include "epub/ChapterParagraphs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "epub/VolumeTitles.h"
#include "epub/XmlText.h"
#include "text/ChineseScript.h"

namespace velisto {
namespace {

using namespace std::string_view_literals;

// What a paragraph's indentation is made of: the source's own, which the
// style sheet's replaces.
constexpr std::array kIndentation = {" "sv, "\t"sv, "\u3000"sv, "\u00A0"sv};
constexpr std::string_view kLineSeparator = "\u2028";

// Full-width forms of ASCII's letters, digits and marks, U+FF01 to U+FF5E,
// lie 0xFEE0 above them.
constexpr char32_t kFirstFullWidth = 0xFF01;
constexpr char32_t kLastFullWidth = 0xFF5E;
constexpr char32_t kFullWidthOffset = 0xFEE0;

// What comparing a line with its title passes over.
constexpr std::array<char32_t, 9> kTitleSpaces = {' ',    '\t',   '\r',   '\n',  0x00A0,
                                                  0x200B, 0x2028, 0x3000, 0xFEFF};

std::string_view WithoutIndentation(std::string_view line) {
  for (;;) {
    const auto lead = std::find_if(kIndentation.begin(), kIndentation.end(),
                                   [&](std::string_view s) { return line.starts_with(s); });
    if (lead == kIndentation.end()) return line;
    line.remove_prefix(lead->size());
  }
}

// The character at text[at], taking length bytes; a byte that begins no
// sequence stands for itself (it is compared, never shown, here).
char32_t CharacterAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > text.size() - at) length = 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) length = 1;
  if (length == 1) return lead;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// The next character of text from at that a title comparison counts, or 0
// at the end.
char32_t NextCounted(std::string_view text, std::size_t& at) {
  while (at < text.size()) {
    std::size_t length = 0;
    char32_t c = CharacterAt(text, at, length);
    at += length;
    if (std::find(kTitleSpaces.begin(), kTitleSpaces.end(), c) != kTitleSpaces.end()) continue;
    if (c >= kFirstFullWidth && c <= kLastFullWidth) c -= kFullWidthOffset;
    return c;
  }
  return 0;
}

}  // namespace

bool SameTitle(std::string_view line, std::string_view title) {
  // Compared in one script: a source may give its title in the other.
  const auto simplified = [](std::string_view text) {
    // A length of 0 would read up to a 0 byte.
    return text.empty() ? std::string()
                        : MapToSimplified(text.data(), static_cast<int>(text.size()));
  };
  const std::string lineText = simplified(line);
  const std::string titleText = simplified(title);
  line = lineText;
  title = titleText;
  std::size_t inLine = 0, inTitle = 0;
  for (;;) {
    const char32_t a = NextCounted(line, inLine);
    const char32_t b = NextCounted(title, inTitle);
    if (a != b) return false;
    if (a == 0) return true;
  }
}

ChapterParagraphs::ChapterParagraphs(std::string_view title, std::string_view text)
    : title_(title), text_(text) {}

bool ChapterParagraphs::RepeatsTitle(std::string_view line) const {
  if (SameTitle(line, title_)) return true;
  // "第一回 …" under the heading "上卷 第一回 …".
  const std::optional<VolumeSplit> split = SplitVolume(title_);
  return split && !split->Chapter.empty() && SameTitle(line, split->Chapter);
}

bool ChapterParagraphs::NextLine(std::string_view& line) {
  while (at_ < text_.size()) {
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    line = text_.substr(at_, end - at_);
    at_ = end == text_.size() ? end : end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (!IsBlankText(line)) return true;
  }
  return false;
}

bool ChapterParagraphs::Next(std::vector<std::string_view>& lines) {
  std::string_view line;
  while (NextLine(line)) {
    lines.clear();
    line = WithoutIndentation(line);
    for (std::size_t from = 0;;) {
      const std::size_t to = line.find(kLineSeparator, from);
      lines.push_back(line.substr(from, to == std::string_view::npos ? to : to - from));
      if (to == std::string_view::npos) break;
      from = to + kLineSeparator.size();
    }
    while (!lines.empty() && IsBlankText(lines.back())) lines.pop_back();
    const auto start = std::find_if(lines.begin(), lines.end(),
                                    [](std::string_view piece) { return !IsBlankText(piece); });
    lines.erase(lines.begin(), start);
    // A line of separators and spaces alone holds nothing to show.
    if (lines.empty()) continue;
    // Indented after the separators it began with, it is indented once.
    lines.front() = WithoutIndentation(lines.front());
    const bool first = first_;
    first_ = false;
    if (first && RepeatsTitle(line)) continue;
    return true;
  }
  return false;
}

}  // namespace velisto

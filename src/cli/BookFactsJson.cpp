/*
 * Turns the facts found about a book into one JSON object on a single line, with the keys in a
 * fixed order. Missing facts keep their key and get null, so a consumer finds the same keys for
 * any book.
 */
#include "cli/BookFactsJson.h"

#include <optional>
#include <span>
#include <string_view>

#include "book/ImageKind.h"
#include "cli/JsonLinesReport.h"

namespace velisto {
namespace {

constexpr struct {
  ImageKind Kind;
  const char* Name;
} kCoverTypes[] = {
    {ImageKind::Jpeg, "jpeg"},
    {ImageKind::Png, "png"},
    {ImageKind::Gif, "gif"},
    {ImageKind::Bmp, "bmp"},
};

std::string TextOrNull(const std::string& text) {
  return text.empty() ? std::string("null") : JsonString(text);
}

// No cover at all gives null. Bytes of a kind outside the table still give an object, with type
// unknown, and width and height are both null when no picture size is found.
std::string CoverJson(std::span<const std::uint8_t> cover) {
  if (cover.empty()) return "null";
  const ImageKind kind = ImageKindOf(cover);
  std::string type = "unknown";
  for (const auto& row : kCoverTypes)
    if (row.Kind == kind) type = row.Name;
  const std::optional<PictureSize> size = PictureSizeOf(cover);
  // The type needs no JsonString, as it comes from the fixed names above.
  return "{\"type\":\"" + type +
         "\",\"width\":" + (size ? std::to_string(size->Width) : std::string("null")) +
         ",\"height\":" + (size ? std::to_string(size->Height) : std::string("null")) +
         ",\"bytes\":" + std::to_string(cover.size()) + "}";
}

}  // namespace

std::string BookFactsJson(const std::string& source, const std::string& format,
                          const BookFacts& facts) {
  // Counts are known once the file was found to have a layout.
  const auto count = [&facts](std::size_t n) {
    // Null keeps a file that was not understood apart from one with a layout but, say, 0 pictures.
    return facts.Layout.empty() ? std::string("null") : std::to_string(n);
  };
  return "{\"source\":" + JsonString(source) + ",\"format\":" + TextOrNull(format) +
         ",\"layout\":" + TextOrNull(facts.Layout) + ",\"title\":" + TextOrNull(facts.Title) +
         ",\"author\":" + TextOrNull(facts.Author) +
         ",\"publisher\":" + TextOrNull(facts.Publisher) + ",\"date\":" + TextOrNull(facts.Date) +
         ",\"kind\":" + TextOrNull(facts.Category) + ",\"chapters\":" + count(facts.Chapters) +
         ",\"pictures\":" + count(facts.Pictures) + ",\"cover\":" + CoverJson(facts.Cover) +
         ",\"reason\":" + TextOrNull(facts.Problem) + "}";
}

}  // namespace velisto

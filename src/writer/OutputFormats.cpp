/*
 * Picks rows from the table of output formats by name, by the user's settings or by the book at
 * hand. The searches share FirstWhere, so the earliest matching row wins. The pointers returned
 * lead into the caller's table and are valid only as long as its rows are.
 */
#include "writer/OutputFormats.h"

#include <algorithm>

namespace velisto {
namespace {

const OutputFormat* FirstWhere(OutputFormatTable formats,
                               const std::function<bool(const OutputFormat&)>& test) {
  const auto row = std::find_if(formats.begin(), formats.end(), test);
  return row == formats.end() ? nullptr : &*row;
}

const OutputFormat* PictureFormat(OutputFormatTable formats) {
  return FirstWhere(formats, [](const OutputFormat& f) { return f.ForPictureBooks; });
}

}  // namespace

std::string FormatDescriptions(OutputFormatTable formats) {
  std::vector<std::string_view> kinds;
  for (const OutputFormat& f : formats)
    if (std::find(kinds.begin(), kinds.end(), f.Described) == kinds.end())
      kinds.push_back(f.Described);
  std::string joined;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Three kinds are joined with ", " before the second and " or " before the third; two take "
    // or " alone.
    if (i > 0) joined += i + 1 == kinds.size() ? " or " : ", ";
    joined += kinds[i];
  }
  return joined;
}

const OutputFormat* FindOutputFormat(OutputFormatTable formats, std::string_view name) {
  return FirstWhere(formats, [name](const OutputFormat& f) { return f.Name == name; });
}

const OutputFormat* TextBookFormat(OutputFormatTable formats, const ConversionSettings& settings) {
  // Rows with a null ChosenBy are passed over before the call, so they can never be chosen here.
  return FirstWhere(
      formats, [&settings](const OutputFormat& f) { return f.ChosenBy && f.ChosenBy(settings); });
}

const OutputFormat* FormatForBook(OutputFormatTable formats, const Book& book,
                                  const ConversionSettings& settings) {
  const OutputFormat* chosen = TextBookFormat(formats, settings);
  if (chosen && chosen->Takes(book)) return chosen;
  const OutputFormat* pictures = PictureFormat(formats);
  // A book of another kind gets null here, even where the picture format's Takes would accept it.
  return pictures && book.Kind == BookKind::Pictures && pictures->Takes(book) ? pictures : nullptr;
}

std::vector<const OutputFormat*> FormatsBeforeReading(OutputFormatTable formats,
                                                      const ConversionSettings& settings) {
  std::vector<const OutputFormat*> found;
  if (const OutputFormat* chosen = TextBookFormat(formats, settings)) found.push_back(chosen);
  const OutputFormat* pictures = PictureFormat(formats);
  if (settings.PictureBooks && pictures) found.push_back(pictures);
  return found;
}

}  // namespace velisto

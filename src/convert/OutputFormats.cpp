/*
 * Keeps the constant table of output formats and picks rows from it, by the settings alone or,
 * once a book is read, by the book as well. The pickers hand out references and pointers into that
 * table, so results stay valid while the program runs and nobody frees them. A new format needs a
 * row here, and a picker that names it before a book is written in it.
 */
#include "convert/OutputFormats.h"

#include <algorithm>
#include <array>

#include "cbz/CbzWriter.h"
#include "epub/EpubBookWriter.h"
#include "epub/PictureEpubWriter.h"
#include "txt/TxtBookWriter.h"

namespace velisto {
namespace {

constexpr std::array kFormats{
    OutputFormat{"txt", "", false, 1, WriteLooseTxt},
    OutputFormat{"zip", ".zip", true, 0, WriteZippedTxt},
    OutputFormat{"epub", ".epub", true, 0, WriteEpub},
    OutputFormat{"cbz", ".cbz", true, 0, WriteCbz},
};

// Precondition: name is a row of kFormats, since the lookup's result is dereferenced at once.
const OutputFormat& Named(std::string_view name) { return *FindOutputFormat(name); }

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

const OutputFormat* FindOutputFormat(std::string_view name) {
  const auto* row = std::find_if(kFormats.begin(), kFormats.end(),
                                 [name](const OutputFormat& f) { return f.Name == name; });
  return row == kFormats.end() ? nullptr : row;
}

const OutputFormat& TextBookFormat(const ConversionSettings& settings) {
  if (WritesEpub(settings)) return Named("epub");
  return Named(PacksIntoZip(settings) ? "zip" : "txt");
}

const OutputFormat& FormatForBook(const Book& book, const ConversionSettings& settings) {
  if (book.Kind != BookKind::Pictures) return TextBookFormat(settings);
  // The settings are tested first, so pictures are read from the source only when an EPUB is
  // wanted.
  return Named(WritesEpub(settings) && EpubShowsPictures(book) ? "epub" : "cbz");
}

std::vector<const OutputFormat*> FormatsBeforeReading(const ConversionSettings& settings) {
  std::vector<const OutputFormat*> formats{&TextBookFormat(settings)};
  if (settings.PictureBooks) formats.push_back(&Named("cbz"));
  return formats;
}

}  // namespace velisto

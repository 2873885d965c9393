/*
 * Builds the constant table of output formats, each row joining a name and suffix to a write
 * function, a test of the settings and a test of the book. The small predicates here serve as
 * those tests, so choosing a format needs no code that knows the single formats.
 */
#include <array>

#include "cbz/CbzWriter.h"
#include "epub/EpubBookWriter.h"
#include "epub/PictureEpubWriter.h"
#include "formats/StandardFormats.h"
#include "txt/TxtBookWriter.h"

namespace velisto {
namespace {

// EPUB is tested first and overrides packing: with WritesEpub true, both TXT tests fail even if
// PacksIntoZip is true. For given settings, one of LooseTxt, ZippedTxt and WritesEpub holds.
bool LooseTxt(const ConversionSettings& s) { return !WritesEpub(s) && !PacksIntoZip(s); }
bool ZippedTxt(const ConversionSettings& s) { return !WritesEpub(s) && PacksIntoZip(s); }
bool TextBook(const Book& book) { return book.Kind == BookKind::Text; }
bool PictureBook(const Book& book) { return book.Kind == BookKind::Pictures; }
// Text books are taken whatever EpubShowsPictures says; it is asked only about the other kinds.
bool EpubTakes(const Book& book) { return TextBook(book) || EpubShowsPictures(book); }

// Picture books become comic archives only beside TXT output: with EPUB
// they become EPUB books where they can.
constexpr std::array kFormats{
    OutputFormat{"txt", "TXT files", "", false, 0, WriteLooseTxt, LooseTxt, TextBook, false,
                 "OutputFormat=txt TextCompress=folder", "a folder of TXT files per book"},
    OutputFormat{"zip", "TXT files", ".zip", true, 0, WriteZippedTxt, ZippedTxt, TextBook, false,
                 "OutputFormat=txt TextCompress=zip", "a ZIP archive of TXT files"},
    OutputFormat{"epub", "EPUB books", ".epub", true, 0, WriteEpub, WritesEpub, EpubTakes, false,
                 "OutputFormat=epub"},
    OutputFormat{"cbz", "comic archives", ".cbz", true, 0, WriteCbz, nullptr, PictureBook, true,
                 "OutputFormat=txt PictureBooks=yes",
                 "picture books as comic archives, text books as TXT"},
};

}  // namespace

OutputFormatTable StandardOutputFormats() { return kFormats; }

}  // namespace velisto

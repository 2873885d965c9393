#pragma once

#include <functional>
#include <string>

#include "book/Book.h"
#include "epub/EpubMetadata.h"
#include "settings/ConversionSettings.h"
#include "writer/BookWriter.h"
#include "writer/OutputFormats.h"

namespace velisto {

// The EPUB's metadata for a book converted from sourcePath: its title and
// the reader's details, the language of the script the settings map to, an
// identifier taken from the source file and its OutputTime, so that
// converting the same file again gives the same bytes.
EpubMetadata EpubMetadataOf(const Book& book, const ConversionSettings& settings,
                            const std::string& sourcePath);

// Writes the chapters of a book, prepared under settings as for TXT, as one
// EPUB at path, its cover the book's cover picture. Texts are held as UTF-8. Stopped
// between chapters, the book is finished with the chapters written so far.
// With threads to spare (threads above 1), chapter documents are made and
// entries compressed on a pool of them, and written in order all the same.
WriteResult WriteBookAsEpub(Book& book, const ConversionSettings& settings, const std::string& path,
                            const EpubMetadata& meta, const std::function<bool()>& running,
                            int threads);

// The output-format table's EPUB writer: a text book's chapters, or a
// picture book's pages in a fixed layout.
WriteResult WriteEpub(const FormatJob& job);

}  // namespace velisto

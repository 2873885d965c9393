#pragma once

#include <functional>
#include <string>

#include "book/Book.h"
#include "epub/EpubMetadata.h"
#include "writer/BookWriter.h"

namespace velisto {

// Whether an EPUB can show every picture of the book: each passes
// CheckShownPicture. A book with other pictures (BMP, damaged, of a size no
// page takes) goes into a comic archive.
bool EpubShowsPictures(const Book& book);

// Writes a picture book as a fixed-layout EPUB at path, one page a picture,
// its cover the book's cover picture when it has one that CheckShownPicture
// passes (else the result's warning says why it was left out).
WriteResult WritePicturesAsEpub(const Book& book, const std::string& path, const EpubMetadata& meta,
                                const std::function<bool()>& running);

}  // namespace velisto

#pragma once

#include <functional>
#include <string>

#include "book/Book.h"
#include "epub/EpubMetadata.h"
#include "writer/BookWriter.h"

namespace velisto {

// Whether an EPUB can show every picture of the book: JPEG, PNG or GIF whose
// size can be read. A book with other pictures goes into a comic archive.
bool EpubShowsPictures(const Book& book);

// Writes a picture book as a fixed-layout EPUB at path, one page a picture,
// its cover the book's cover picture when it has one.
WriteResult WritePicturesAsEpub(const Book& book, const std::string& path, const EpubMetadata& meta,
                                const std::function<bool()>& running);

}  // namespace velisto

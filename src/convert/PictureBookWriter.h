#pragma once

#include <functional>
#include <string>

#include "book/TextBook.h"
#include "convert/ProjectWriter.h"
#include "epub/EpubMetadata.h"

namespace velisto {

// Whether an EPUB can show every picture of the book: JPEG, PNG or GIF whose
// size can be read. A book with other pictures goes into a comic archive.
bool EpubShowsPictures(const TextBook& project);

// Writes a picture book as a comic archive at path: its pictures in book
// order as 0001.jpg, 0002.png, ..., copied byte for byte from the source
// file, then a ComicInfo.xml, all stored; every entry's time is the source
// file's. title and writer are UTF-8. Stopped
// between pictures, the archive keeps the pictures added so far.
WriteResult WritePicturesAsCbz(const TextBook& project, const std::string& title,
                               const std::string& writer, const std::string& path,
                               const std::function<bool()>& running);

// Writes a picture book as a fixed-layout EPUB at path, one page a picture,
// its cover the book's cover picture when it has one.
WriteResult WritePicturesAsEpub(const TextBook& project, const ConversionSettings& settings,
                                const std::string& path, const EpubMetadata& meta,
                                const std::function<bool()>& running);

}  // namespace velisto

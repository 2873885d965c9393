#pragma once

#include <functional>
#include <string>

#include "book/Book.h"
#include "writer/BookWriter.h"
#include "writer/OutputFormats.h"

namespace velisto {

// Writes a picture book as a comic archive at path: its pictures in book
// order as 0001.jpg, 0002.png, ..., copied byte for byte from the source
// file, then a ComicInfo.xml, all stored; every entry's time is the source
// file's OutputTime; ComicInfo.xml gives the book's picture title and author. Stopped
// between pictures, the archive keeps the pictures added so far.
WriteResult WritePicturesAsCbz(const Book& book, const std::string& path,
                               const std::function<bool()>& running);

// The output-format table's comic archive writer.
WriteResult WriteCbz(const FormatJob& job);

}  // namespace velisto

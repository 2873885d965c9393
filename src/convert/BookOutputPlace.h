#pragma once

#include <string>

#include "book/Book.h"
#include "convert/BookWriter.h"
#include "convert/OutputFormats.h"

namespace velisto {

// The batch run's book writer: each book becomes TXT files, one per chapter
// or merged, ANSI or UTF-16LE, in a folder of its own or in one ZIP archive,
// named after the source file ("_1" to "_99" when the name is taken); or an
// EPUB, or for a picture book a comic archive.
class BookOutputPlace : public BookWriter {
 public:
  WriteResult Write(const std::string& sourcePath, Book& book,
                    const WriteContext& context) override;
  std::string ExistingOutput(const std::string& sourcePath, const WriteContext& context) override;
};

// The output-format table's TXT writers: files in a folder of their own, or
// entries of one ZIP archive.
WriteResult WriteLooseTxt(const FormatJob& job);
WriteResult WriteZippedTxt(const FormatJob& job);

// What a book's output in format is named with after the book's title: the
// source file's extension and the format's suffix, or nothing for a folder.
std::string OutputSuffix(const OutputFormat& format, const std::string& sourcePath);

}  // namespace velisto

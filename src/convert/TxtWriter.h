#pragma once

#include <string>

#include "book/Book.h"
#include "convert/BookWriter.h"

namespace velisto {

// The batch run's book writer: each book becomes TXT files, one per chapter
// or merged, ANSI or UTF-16LE, in a folder of its own or in one ZIP archive,
// named after the source file ("_1" to "_99" when the name is taken); or an
// EPUB, or for a picture book a comic archive.
class TxtWriter : public BookWriter {
 public:
  WriteResult Write(const std::string& sourcePath, Book& book,
                    const WriteContext& context) override;
  std::string ExistingOutput(const std::string& sourcePath, const WriteContext& context) override;
};

}  // namespace velisto

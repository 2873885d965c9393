#pragma once

#include <string>

#include "book/Book.h"
#include "writer/BookWriter.h"
#include "writer/OutputFormats.h"

namespace velisto {

// Where a book's output goes, for the batch run: the book's format from the
// output-format table, a name claimed in the save folder after the source
// file ("_1" to "_99" when the name is taken), the output written there under
// a staging name by the format's writer and named only when whole (or put
// in place of the output an earlier run left under the first name, when the
// run replaces existing output), and whether a damaged book is kept.
class BookOutputPlace : public BookWriter {
 public:
  // formats: the table the books' formats are chosen from; it outlives the
  // place.
  explicit BookOutputPlace(OutputFormatTable formats) : formats_(formats) {}
  WriteResult Write(const std::string& sourcePath, Book& book,
                    const WriteContext& context) override;
  std::string ExistingOutput(const std::string& sourcePath, const WriteContext& context) override;
  int ThreadsHeldBack(const ConversionSettings& settings) const override;

 private:
  OutputFormatTable formats_;
};

// What a book's output in format is named with after the book's title: the
// source file's extension and the format's suffix, or nothing for a folder.
std::string OutputSuffix(const OutputFormat& format, const std::string& sourcePath);

}  // namespace velisto

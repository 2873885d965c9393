#include "jar/JarFacts.h"

#include <new>

#include "jar/JarBook.h"
#include "platform/PathNames.h"
#include "text/FileNameText.h"

namespace velisto {

BookFacts DescribeJarBook(const std::string& path) {
  BookFacts facts;
  JarBook book;
  book.SetWritesJad(false);
  try {
    if (!book.Open(path, kNoJarModel)) {
      facts.Problem = book.Problem();
      return facts;
    }
  } catch (const std::bad_alloc&) {
    facts.Problem = kOutOfMemory;
    return facts;
  }
  facts.Layout = "jar-" + std::to_string(book.Model());
  // Layouts whose index gives no title are named after the file, as when
  // they are converted.
  facts.Title = book.Title().empty() ? Utf8FromFileName(FileTitleOf(path)) : book.Title();
  facts.Chapters = book.Chapters().size();
  book.Close();
  return facts;
}

}  // namespace velisto

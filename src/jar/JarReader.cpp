#include "jar/JarReader.h"

#include <cerrno>
#include <new>

#include "jar/JarBook.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"

namespace velisto {

ReadResult ReadJarBook(const std::string& path, ReaderServices& services) {
  JarBook book;
  book.SetWritesJad(services.WritesJad());
  book.SetByteTextCodePage(services.ByteTextCodePage());
  if (!book.Open(path, kNoJarModel)) return ReadResult::Failed(book.Problem());
  auto made = std::make_unique<Book>();
  try {
    if (!book.ExtractToBook(*made, &services.Progress())) return ReadResult::Failed(book.Problem());
  } catch (const std::bad_alloc&) {
    return ReadResult::Failed(kOutOfMemory);
  }
  // A descriptor that cannot be written beside the JAR (a folder the user
  // may only read, say) costs the book nothing; one already there is kept.
  if (services.WritesJad() && !book.WriteJad() && errno != EEXIST)
    services.Warn(WithSystemError("cannot write its descriptor " + ParentPath(path) +
                                  FileTitleOf(path) + ".jad"));
  book.Close();
  return {std::move(made), {}};
}

}  // namespace velisto

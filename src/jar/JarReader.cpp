#include "jar/JarReader.h"

#include <unistd.h>

#include <stdexcept>

#include "jar/JarBook.h"

namespace velisto {

std::string JarToTempProject(const std::string& path, ReaderServices& services) {
  JarBook book;
  if (!book.Open(path, kNoJarModel)) return "";
  const std::string temp = services.NewTempProjectPath();
  if (temp.empty()) return "";
  try {
    book.ExtractToBook(temp, false, &services.Progress());
  } catch (const std::runtime_error&) {
    unlink(temp.c_str());  // the project archive could not be created: no book
    return "";
  }
  book.Close();
  return temp;
}

}  // namespace velisto

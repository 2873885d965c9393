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
  bool written = false;
  try {
    written = book.ExtractToBook(temp, false, &services.Progress());
  } catch (const std::runtime_error&) {
    // the project archive could not be created
  }
  book.Close();
  // A project that could not be written whole is no book.
  if (written) return temp;
  unlink(temp.c_str());
  return "";
}

}  // namespace velisto

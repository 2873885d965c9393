#include "jar/JarReader.h"

#include <new>

#include "jar/JarBook.h"

namespace velisto {

std::unique_ptr<TextBook> JarToTempProject(const std::string& path, ReaderServices& services) {
  JarBook book;
  if (!book.Open(path, kNoJarModel)) return nullptr;
  auto project = std::make_unique<TextBook>();
  bool written = false;
  try {
    project->OpenProject("", ModeCreate | ModeMemory);
    written = book.ExtractToBook(*project, &services.Progress());
  } catch (const std::bad_alloc&) {
    // A book too large for the memory left: no book.
  }
  book.Close();
  if (written) return project;
  return nullptr;
}

}  // namespace velisto

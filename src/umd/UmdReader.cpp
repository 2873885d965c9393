#include "umd/UmdReader.h"

#include <new>

#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {

std::unique_ptr<TextBook> UmdToTempProject(const std::string& path, ReaderServices& services) {
  UmdBook reader;
  if (reader.OpenFile(path) != umd::kTextBook) return nullptr;
  auto project = std::make_unique<TextBook>();
  try {
    project->OpenProject("", ModeCreate | ModeMemory);
    if (reader.ExtractToBook(*project, &services.Progress(), services.BookThreads()))
      return project;
  } catch (const std::bad_alloc&) {
    // A book too large for the memory left: no book.
  }
  return nullptr;
}

}  // namespace velisto

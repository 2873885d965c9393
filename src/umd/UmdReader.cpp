#include "umd/UmdReader.h"

#include <unistd.h>

#include <stdexcept>

#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {

std::string UmdToTempProject(const std::string& path, ReaderServices& services) {
  const std::string temp = services.NewTempProjectPath();
  if (temp.empty()) return "";
  UmdBook book;
  if (book.OpenFile(path) == umd::kTextBook) {
    try {
      // A project that could not be written whole is no book.
      const bool written = book.ExtractToBook(temp, &services.Progress());
      book.Close();
      if (written) return temp;
    } catch (const std::runtime_error&) {
      // The project archive could not be created: no book.
    }
  }
  book.Close();
  unlink(temp.c_str());
  return "";
}

}  // namespace velisto

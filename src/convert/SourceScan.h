#pragma once

#include <string>
#include <vector>

#include "convert/BookList.h"
#include "reader/ReaderTable.h"

namespace velisto {

struct SourceScan {
  BookList Books;
  // UTF-8, one line each: folders that could not be read, and entries whose
  // kind could not be learnt ("PATH: REASON")
  std::vector<std::string> Problems;
};

// Every file below folder whose extension a reader of readers knows (case
// apart), in sorted path order (by bytes), holding no more than the folders
// on the way down while it looks. Symbolic links to folders are not
// followed; those to files are taken. Names below the folder that are not
// UTF-8 give UTF-8 sub-folder names (Utf8FromFileName).
SourceScan FindBooksBelow(const std::string& folder, const ReaderTable& readers);

// The lower-cased extension, dot included, by which the readers are chosen.
std::string ReaderExtension(const std::string& path);

}  // namespace velisto

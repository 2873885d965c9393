#pragma once

#include <string>

#include "reader/ReaderTable.h"

namespace velisto {

// The batch run's reader for ".umd": turns a UMD text book (or, when the run
// converts them, a picture book) into a book, or says why the file is no
// readable UMD book.
ReadResult ReadUmdBook(const std::string& path, ReaderServices& services);

}  // namespace velisto

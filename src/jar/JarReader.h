#pragma once

#include <string>

#include "reader/ReaderTable.h"

namespace velisto {

// The batch run's reader for ".jar": turns a JAR e-book of a known layout into
// a book and writes its JAD descriptor beside the JAR, or says why the file
// gives no book.
ReadResult ReadJarBook(const std::string& path, ReaderServices& services);

}  // namespace velisto

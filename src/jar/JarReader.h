#pragma once

#include <string>

#include "convert/ReaderTable.h"

namespace velisto {

// The batch run's reader for ".jar": turns a JAR e-book of a known layout into
// a new temporary book project and writes its JAD descriptor beside it;
// returns the project's path, or "" when the file gives no book.
std::string JarToTempProject(const std::string& path, ReaderServices& services);

}  // namespace velisto

#pragma once

#include <string>

#include "convert/ReaderTable.h"

namespace velisto {

// The batch run's reader for ".umd": turns a UMD text book into a new
// temporary book project and returns its path, or "" (and leaves no file)
// when the file is no readable UMD text book.
std::string UmdToTempProject(const std::string& path, ReaderServices& services);

}  // namespace velisto

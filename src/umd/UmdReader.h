#pragma once

#include <string>

#include "convert/ReaderTable.h"

namespace velisto {

// The batch run's reader for ".umd": turns a UMD text book into a new
// temporary book project held in memory, or says why the file is no readable
// UMD text book.
ReadResult UmdToTempProject(const std::string& path, ReaderServices& services);

}  // namespace velisto

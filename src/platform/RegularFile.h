#pragma once

#include <string>

namespace velisto {

// Opens path (UTF-8) for reading only when it is a regular file, without
// waiting: a FIFO's open would block until a writer came. The descriptor,
// or -1 with errno set (EISDIR for a folder, EINVAL for anything else that
// is not a regular file).
int OpenRegularFile(const std::string& path);

}  // namespace velisto

#pragma once

#include <map>
#include <string>

namespace velisto::test {

// A book's output as name (UTF-8) -> bytes.
using Files = std::map<std::string, std::string>;

// The files directly in a folder (none when it is not there).
Files FilesIn(const std::string& folder);
// The entries of an archive; fails the test when it is not a whole ZIP.
Files ZipFiles(const std::string& path);

}  // namespace velisto::test

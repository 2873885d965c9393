#pragma once

#include <string>
#include <string_view>

namespace velisto {

// A file or folder name as text. Names are UTF-8 on this system, but books
// unpacked from Windows archives often keep names in GBK bytes: a name that
// is not valid UTF-8 is read in the process's ANSI code page, so that titles
// and output names made from it show the right characters. Files are still
// opened by their bytes.
std::string Utf8FromFileName(std::string_view name);

}  // namespace velisto

#pragma once

#include <string>

namespace velisto::bench {

// Writes a UMD book of `chapters` chapters with `characters` Chinese
// characters each (UTF-16LE: 2 bytes each) to path; returns the text's size in MiB.
double WriteLargeUmd(const std::string& path, int chapters, size_t characters);

}  // namespace velisto::bench

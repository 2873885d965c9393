#pragma once

#include <string>

namespace velisto::golden {

// The digest of one output file, as its bytes: every output, TXT ZIP
// archives as EPUB books and comic archives, is the same bytes on every run
// (its entries carry its source file's time).
std::string OutputDigest(const std::string& path);

}  // namespace velisto::golden

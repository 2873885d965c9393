#pragma once

#include <string>

namespace velisto::golden {

// The digest of one output file. A TXT ZIP archive carries the time it was
// made in its entries, so it is hashed by its entries in their stored
// order: each entry's name as stored and as a strict reader decodes it
// (which tells a flagged UTF-8 name from raw bytes), then its bytes. Every
// other file, EPUB and comic archives too, is hashed as its bytes.
std::string OutputDigest(const std::string& path);

// The digest of a TXT archive's entries; "" when it is no whole ZIP archive.
std::string ZipEntriesDigest(const std::string& path);

}  // namespace velisto::golden

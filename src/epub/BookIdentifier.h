#pragma once

#include <string>

namespace velisto {

// An identifier for the book made from the file at path (UTF-8):
// "urn:uuid:" and a version-8 UUID (RFC 9562) holding the file's CRC-32, its
// Adler-32 and its length, so that the same file always gives the same
// identifier. The file is read in blocks. "" when it cannot be read whole.
std::string BookIdentifierOf(const std::string& path);

}  // namespace velisto

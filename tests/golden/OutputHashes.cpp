/*
 * Reads an output file whole and hashes its bytes with SHA-256.
 */
#include "golden/OutputHashes.h"

#include "golden/Sha256.h"
#include "support/TempDir.h"

namespace velisto::golden {

std::string OutputDigest(const std::string& path) { return Sha256Hex(test::ReadFileBytes(path)); }

}  // namespace velisto::golden

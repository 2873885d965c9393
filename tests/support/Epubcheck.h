#pragma once

#include <string>

namespace velisto::test {

// Runs epubcheck (from PATH; Debian's jar through java) on the EPUB at epub
// and expects no fatal error, no error and no warning. Fails the test when
// epubcheck is not installed.
void ExpectEpubcheckPasses(const std::string& epub, const std::string& workDir);

}  // namespace velisto::test

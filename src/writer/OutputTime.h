#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// The time a book's output carries wherever it keeps one (the entries of a
// TXT ZIP, an EPUB or a comic archive, an EPUB's dcterms:modified), in
// seconds since 1970 UTC, so that converting a file again gives the same
// bytes: SOURCE_DATE_EPOCH when it holds a whole number of seconds (the
// reproducible-builds convention, for outputs alike whatever their files'
// times), else the modification time of the source file at sourcePath
// (UTF-8), else 0. Never the clock: a converted book is as old as its source.
std::int64_t OutputTime(const std::string& sourcePath);

}  // namespace velisto

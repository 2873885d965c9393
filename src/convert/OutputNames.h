#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Reduces an ANSI title to one valid file name: characters a file name may
// not hold (\ / : * ? " < > | and control characters) become "_", "", "."
// and ".." become "_", and the second byte of a double-byte character is
// never touched. The result stays ANSI.
std::string SafeFileName(std::string_view ansiTitle);

// The UTF-8 file name prefix + stem + suffix for an ANSI stem, with the stem
// cut at a character boundary so that the whole name fits the file system's
// 255-byte limit.
std::string FileNameWithin(std::string_view utf8Prefix, std::string_view ansiStem,
                           std::string_view utf8Suffix);

// The output place of a book: the first free name among base, base_1 ...
// base_99 (paths UTF-8), taken as free when taken(candidate) is false; the
// 99th is used when all are taken.
template <typename Taken>
std::string FreeOutputName(const std::string& base, const std::string& suffix, Taken taken) {
  std::string candidate = base + suffix;
  for (int k = 1; k <= 99 && taken(candidate); ++k)
    candidate = base + "_" + std::to_string(k) + suffix;
  return candidate;
}

}  // namespace velisto

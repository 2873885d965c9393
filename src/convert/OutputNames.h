#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Reduces an ANSI title to one valid file name: characters a file name may
// not hold (\ / : * ? " < > | and control characters) become "_", "", "."
// and ".." become "_". The title is taken character by character of the ANSI
// code page: the second byte of a double-byte character is never touched,
// and a byte that starts no character of the code page stands for itself.
// The result stays ANSI.
std::string SafeFileName(std::string_view ansiTitle);

// The UTF-8 file name prefix + stem + suffix for an ANSI stem, with the stem
// cut at a character boundary so that the whole name fits the file system's
// 255-byte limit. A cut stem is followed by cutMark, so that long names cut
// to the same start stay apart. No "/" ever reaches the name.
std::string FileNameWithin(std::string_view utf8Prefix, std::string_view ansiStem,
                           std::string_view utf8Suffix, std::string_view utf8CutMark = "");

// The names a book's output may take: base + suffix, then base_1 + suffix
// ... base_99 + suffix (paths UTF-8). The 99th is used when all are taken.
struct OutputCandidates {
  std::string Base;
  std::string Suffix;

  static constexpr int kLast = 99;
  std::string At(int k) const {
    return k == 0 ? Base + Suffix : Base + "_" + std::to_string(k) + Suffix;
  }
  // The first k whose name taken(name) calls free; kLast when all are taken.
  template <typename Taken>
  int FirstFree(Taken taken) const {
    for (int k = 0; k < kLast; ++k) {
      if (!taken(At(k))) return k;
    }
    return kLast;
  }
};

}  // namespace velisto

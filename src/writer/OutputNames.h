#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Reduces a UTF-8 title to one valid file name: characters a file name may
// not hold (\ / : * ? " < > | and control characters) become "_", "", "."
// and ".." become "_". The title is taken character by character: a byte
// that starts no UTF-8 character stands for itself.
std::string SafeFileName(std::string_view title);

// The UTF-8 file name prefix + stem + suffix, with the stem (bytes that are
// not UTF-8 in it as "?") cut at a character boundary so that the whole name
// fits the file system's 255-byte limit. A cut stem is followed by cutMark, so that long names cut
// to the same start stay apart. No "/" ever reaches the name.
std::string FileNameWithin(std::string_view utf8Prefix, std::string_view utf8Stem,
                           std::string_view utf8Suffix, std::string_view utf8CutMark = "");

// The names a book's output may take: base + suffix, then base_1 + suffix,
// base_2 + suffix and on (paths UTF-8), so that no book ever has to take the
// place of another. From base_100 on, the base is cut by a character or more
// where the longer number would pass the file system's 255-byte limit.
struct OutputCandidates {
  std::string Base;
  std::string Suffix;

  // Beyond this many, a save folder holds too many books of one name to
  // number on; the book then fails rather than replace one.
  static constexpr int kMost = 1000000;
  std::string At(int k) const;
  // The first k whose name taken(name) calls free; -1 when all kMost are taken.
  template <typename Taken>
  int FirstFree(Taken taken) const {
    for (int k = 0; k < kMost; ++k) {
      if (!taken(At(k))) return k;
    }
    return -1;
  }
};

}  // namespace velisto

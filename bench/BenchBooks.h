#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/JarWriter.h"
#include "support/UmdWriter.h"

namespace velisto::bench {

// A UMD book of `chapters` chapters with `characters` Chinese characters
// each; the seed makes the text of each book its own.
test::UmdSource UmdBookSource(const std::string& title, int chapters, size_t characters,
                              unsigned seed);
// The size of the book's UTF-16LE text in MiB.
double TextMiB(const test::UmdSource& source);

// Writes a UMD book of `chapters` chapters with `characters` Chinese
// characters each (UTF-16LE: 2 bytes each) to path; returns the text's size in MiB.
double WriteLargeUmd(const std::string& path, int chapters, size_t characters);

// The large book of every run: 3,000 chapters, 30 MB of UTF-16 text.
test::UmdSource LargeUmdSource();
struct BookFile {
  std::string Path;
  double TextMiB = 0;
};
// LargeUmdSource() as a file in the work folder, written on the first call.
const BookFile& LargeUmd();
// The same book in traditional characters (OpenCC's standard forms).
const BookFile& LargeTraditionalUmd();

// Book i of a batch: titled "书<i+1>", with a text of its own.
test::UmdSource BatchBookSource(int i, int chapters, size_t characters);
// Writes books 0 to count-1 of a batch into folder; their paths.
std::vector<std::string> WriteUmdBatch(const std::string& folder, int count, int chapters,
                                       size_t characters);
// The jobs benchmark's batch written into folder: 100 books of 100 chapters
// of 2,000 characters each; their paths.
std::vector<std::string> WriteMediumBatch(const std::string& folder);
// `count` small books (kSmallChapters chapters of kSmallCharacters
// characters each, some 470 bytes a file) written into folder; their paths.
inline constexpr int kSmallChapters = 5;
inline constexpr std::size_t kSmallCharacters = 34;
std::vector<std::string> WriteSmallBatch(const std::string& folder, int count);

// A JAR e-book (layout 6) with one entry per chapter.
test::JarSource JarBookSource(int chapters, size_t characters);
// The size of the JAR book's chapter texts in UTF-16 (MiB).
double TextMiB(const test::JarSource& source);

}  // namespace velisto::bench

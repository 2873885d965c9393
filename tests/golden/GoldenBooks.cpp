#include "golden/GoldenBooks.h"

#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "support/TempDir.h"

namespace velisto::golden {
namespace {

bool IsBookFile(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".umd" || extension == ".jar";
}

// The sample books as they are committed, in every slice.
std::vector<GoldenBook> SampleBooks(const std::string& folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && IsBookFile(entry.path())) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<GoldenBook> books;
  for (const std::filesystem::path& path : paths)
    books.push_back({"s-" + path.stem().string(), "sample", path.filename().string(),
                     test::ReadFileBytes(path.string()), kEverySlice});
  return books;
}

}  // namespace

std::vector<GoldenBook> GoldenBooks(const std::string& samplesFolder) {
  setenv("TZ", "UTC", 1);
  tzset();
  std::vector<GoldenBook> books = SampleBooks(samplesFolder);
  // Dealt out in turn, so that every slice has books of every kind and a
  // variant made for each JAR layout falls into each slice.
  int dealt = 0;
  for (auto made : {UmdTextBooks, UmdPictureBooks, JarBooks, DamagedBooks}) {
    for (GoldenBook& book : made()) {
      book.Slice = dealt++ % kBookSlices;
      books.push_back(std::move(book));
    }
  }
  return books;
}

}  // namespace velisto::golden

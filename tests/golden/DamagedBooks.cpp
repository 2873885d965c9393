// Books cut short or lacking a part, and files that are no book: what the
// run converts of them, and how it fails, is output too.
#include <functional>
#include <random>

#include "golden/BookTexts.h"
#include "golden/GoldenBooks.h"
#include "support/JarWriter.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::golden {
namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Taken off the tail for d-umd-no-end. It must not exceed the book's size, or the unsigned
// subtraction there would wrap and nothing be cut.
constexpr std::size_t kEndChunkBytes = 9;

// The generator starts from the same seed in every call, so the books cut to different lengths
// below all begin from the same chapters.
std::string TextUmd() {
  std::mt19937 random(5);
  test::UmdSource book;
  book.Title = "残卷";
  book.BlockTextBytes = 1000;
  for (int c = 0; c < 5; ++c)
    book.Chapters.push_back({"第" + std::to_string(c + 1) + "章", TextOf(Passage::Prose, random)});
  return test::WriteUmd(book);
}

std::string PictureUmd() {
  test::UmdSource book;
  book.Title = "残画";
  book.Pictures = {test::Jpeg(), test::Png(), test::Gif(), test::Jpeg()};
  return test::WritePictureUmd(book);
}

// kept is a share from 0 to 1, and the product is rounded down: half of 1001 bytes keeps 500.
std::string Cut(const std::string& bytes, double kept) {
  return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * kept));
}

// WriteZip writes to a path, so the archive goes through a temporary folder and is read back while
// dir still exists.
std::string Zip(const Entries& entries) {
  test::TempDir dir;
  test::WriteZip(dir / "book.jar", entries);
  return test::ReadFileBytes(dir / "book.jar");
}

// A JAR of the layout without one of its chapter entries (counted from the
// end of the entries, which the chapters close).
std::string JarWithout(int model, std::size_t fromEnd) {
  // Seeding with the model gives each layout its own fixed run of picks.
  std::mt19937 random(static_cast<unsigned>(model));
  test::JarSource book;
  book.Model = model;
  book.Title = "缺章";
  for (int c = 0; c < 3; ++c)
    book.Chapters.push_back({"章" + std::to_string(c + 1), TextOf(Passage::Poem, random)});
  Entries entries = test::JarEntries(book);
  // fromEnd 0 removes the last entry, 1 the one before it. It must be below the number of entries,
  // or the iterator would leave the vector.
  entries.erase(entries.end() - 1 - static_cast<std::ptrdiff_t>(fromEnd));
  return Zip(entries);
}

// Make is a function, so filling the table builds no book; that waits until DamagedBooks calls it.
struct Damaged {
  const char* Id;
  const char* FileName;
  std::function<std::string()> Make;
};

const Damaged kDamaged[] = {
    {"d-umd-half", "d-umd-half.umd", [] { return Cut(TextUmd(), 0.5); }},
    {"d-umd-most", "d-umd-most.umd", [] { return Cut(TextUmd(), 0.9); }},
    {"d-umd-head", "d-umd-head.umd", [] { return TextUmd().substr(0, 40); }},
    {"d-umd-no-end", "d-umd-no-end.umd",
     [] {
       const std::string bytes = TextUmd();
       return bytes.substr(0, bytes.size() - kEndChunkBytes);
     }},
    {"d-picture-cut", "d-picture-cut.umd", [] { return Cut(PictureUmd(), 0.6); }},
    {"d-jar0-gap", "d-jar0-gap.jar", [] { return JarWithout(0, 1); }},
    {"d-jar1-gap", "d-jar1-gap.jar", [] { return JarWithout(1, 2); }},
    {"d-jar6-gap", "d-jar6-gap.jar", [] { return JarWithout(6, 0); }},
    {"d-not-umd", "d-not-umd.umd", [] { return std::string("这不是一本书\r\n"); }},
    {"d-not-zip", "d-not-zip.jar", [] { return "PK\x03\x04 no archive"s; }},
    {"d-no-manifest", "d-no-manifest.jar",
     [] {
       return Zip({{"hello.txt", "hello"}});
     }},
};

}  // namespace

// Keeps the table's order, by which GoldenBooks deals out slices: a row inserted in the middle
// moves the damaged books after it to other slices.
std::vector<GoldenBook> DamagedBooks() {
  std::vector<GoldenBook> books;
  for (const Damaged& damaged : kDamaged)
    books.push_back({damaged.Id, "damaged", damaged.FileName, damaged.Make()});
  return books;
}

}  // namespace velisto::golden

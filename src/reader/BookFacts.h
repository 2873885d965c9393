#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velisto {

// What a book's file says about it, read without inflating its text: the
// details a library shows before the book is converted. Texts are UTF-8.
struct BookFacts {
  // Why the file gives no book (as the conversion would say it); empty for a
  // book, and then the rest is filled.
  std::string Problem;
  // How the book is laid out in its format: "text" or "pictures" for a UMD,
  // "jar-0" to "jar-8" for the JAR makers' layouts.
  std::string Layout;
  std::string Title;  // the file's name when the book gives none
  std::string Author;
  std::string Publisher;
  std::string Date;
  std::string Category;  // the kind of book its maker filed it under ("小说")
  std::size_t Chapters = 0;
  std::size_t Pictures = 0;  // a picture book's pictures of a known kind
  std::vector<std::uint8_t> Cover;
};

// Reads the facts of the e-book at path (UTF-8).
using DescribeFunction = std::function<BookFacts(const std::string& path)>;

}  // namespace velisto

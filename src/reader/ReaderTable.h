#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/Book.h"
#include "book/BookFailure.h"
#include "reader/BookFacts.h"
#include "reader/ReaderProgress.h"

namespace velisto {

// What the run offers a reader while it works on the run's worker thread.
class ReaderServices {
 public:
  virtual ~ReaderServices() = default;
  virtual ReaderProgress& Progress() = 0;
  // The threads the book may use, its reader's and writer's together.
  virtual int BookThreads() { return 1; }
  // Whether picture books are converted (into comic archives) or refused.
  virtual bool ConvertsPictureBooks() { return false; }
  // The code page old books' byte texts are in (0: the process's ANSI one).
  virtual int ByteTextCodePage() { return 0; }
  // Whether a JAR book's descriptor (.jad) is written beside it.
  virtual bool WritesJad() { return true; }
  // Something the user should know about the book that does not fail it
  // (UTF-8, one line).
  virtual void Warn(const std::string& text) = 0;
};

// What a reader made of a file: a book, or why there is none.
struct ReadResult {
  std::unique_ptr<Book> Made;
  BookFailure Failure;  // when there is no book; its cause is the input

  static ReadResult Failed(std::string reason) {
    return {nullptr, InputFailure(std::move(reason))};
  }
};

// Turns the e-book at path (UTF-8) into a new book in memory, or says why
// the file gives no book.
using ReaderFunction = std::function<ReadResult(const std::string& path, ReaderServices&)>;

// One input format: the files it takes, what messages and dialogs call it,
// its reader and the reader of its facts.
struct ReaderEntry {
  std::string Extension;  // lower-cased, with its dot: ".umd"
  std::string Shown;      // "UMD"
  ReaderFunction Read;
  // The MIME types the desktop program opens such files as, the one data/
  // defines for the format first when the shared database has none.
  std::vector<std::string> MimeTypes{};
  // What velisto-info tells of such a file, read without converting it.
  DescribeFunction Describe{};

  // The file dialogs' pattern: "*.umd".
  std::string Pattern() const { return "*" + Extension; }
};

// The readers, in the order messages name them.
using ReaderTable = std::vector<ReaderEntry>;

// The reader of files with the lower-cased extension, or null.
const ReaderEntry* FindReader(const ReaderTable& readers, std::string_view extension);

// What the readers are called, in order, joined by between ("UMD or JAR").
std::string ReaderNames(const ReaderTable& readers, std::string_view between);

// The extensions the readers take, in order, joined by between (".umd or .jar").
std::string ReaderExtensions(const ReaderTable& readers, std::string_view between);

}  // namespace velisto

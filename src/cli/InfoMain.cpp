// velisto-info: what e-books hold, told as JSON without converting them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/BookFactsJson.h"
#include "cli/InfoOptions.h"
#include "cli/Printable.h"
#include "convert/SourceScan.h"
#include "formats/StandardFormats.h"
#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

namespace {

constexpr int kExitAllBooks = 0;
// Also the status for a folder that could not be scanned, a cover that was not written and output
// that could not be flushed.
constexpr int kExitSomeNotBooks = 1;
constexpr int kExitUsage = 2;

// Line breaks are not kept, so a message stays on one line of standard error even when a path in
// it holds a break.
void Complain(const std::string& text) {
  std::fprintf(stderr, "velisto-info: %s\n", velisto::PrintableOnTerminal(text).c_str());
}

// The books the arguments name: files as given, folders scanned. Problems
// with folders are told and counted in `troubles`.
std::vector<std::string> GatherBooks(const std::vector<std::string>& inputs,
                                     const velisto::ReaderTable& readers, int& troubles) {
  std::vector<std::string> books;
  for (const std::string& input : inputs) {
    // A negative answer stands for a folder. Other paths are passed on unchecked, so that one that
    // cannot be read still gets its own JSON line from main.
    if (velisto::ProbePath(input) >= 0) {
      books.push_back(input);
      continue;
    }
    velisto::SourceScan scan = velisto::FindBooksBelow(input, readers);
    for (const std::string& problem : scan.Problems) Complain(problem);
    // Adds to the caller's count, so a folder read in part still yields its books while the exit
    // status turns to 1.
    troubles += static_cast<int>(scan.Problems.size());
    for (const velisto::FoundBook& book : scan.Books) books.push_back(book.Path);
  }
  return books;
}

// The facts of one file, by the reader its extension names.
velisto::BookFacts FactsOf(const std::string& path, const velisto::ReaderEntry* reader,
                           const velisto::ReaderTable& readers) {
  velisto::BookFacts facts;
  // A null reader means that no entry matched the extension; an entry without Describe is refused
  // in the same way, before the file is looked at.
  if (!reader || !reader->Describe) {
    facts.Problem = "not a " + velisto::ReaderNames(readers, " or ") + " e-book";
    return facts;
  }
  // A FIFO or a device is never opened: reading one could wait for ever.
  facts.Problem = velisto::UnreadableFileReason(path);
  return facts.Problem.empty() ? reader->Describe(path) : facts;
}

// False means that the reason has been told and the caller only has to count it. A book with a
// Problem and no cover is reported with that Problem rather than as lacking a cover.
bool WriteCover(const std::string& book, const velisto::BookFacts& facts, const std::string& file) {
  if (facts.Cover.empty()) {
    Complain(book + ": " + (facts.Problem.empty() ? "the book has no cover" : facts.Problem));
    return false;
  }
  // The view borrows the bytes of facts.Cover and must not outlive it; the picture is written as
  // the book holds it, without conversion.
  const std::string_view bytes(reinterpret_cast<const char*>(facts.Cover.data()),
                               facts.Cover.size());
  if (velisto::ReplaceFile(file, {bytes})) return true;
  // errno is read right after the failed call, before another call can change it.
  Complain("--cover " + file + ": " + std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velisto;
  const InfoOptions options = ParseInfoOptions(argc, argv);
  switch (options.What) {
    case InfoOptions::Action::Help:
      std::fputs(InfoUsage().c_str(), stdout);
      return kExitAllBooks;
    case InfoOptions::Action::Version:
      std::printf("velisto-info %s\n", VELISTO_VERSION);
      return kExitAllBooks;
    case InfoOptions::Action::UsageError:
      Complain(options.Error);
      std::fputs("Try 'velisto-info --help' for more information.\n", stderr);
      return kExitUsage;
    case InfoOptions::Action::Describe:
      break;
  }

  const ReaderTable readers = StandardReaders();
  // Counts folder problems, unreadable books and failed covers alike. One book can add two, which
  // does no harm since the end only asks whether the count is zero.
  int troubles = 0;
  const std::vector<std::string> books = GatherBooks(options.Inputs, readers, troubles);
  // The test counts books after folders are scanned, so a folder with a single book is accepted
  // and an empty one is refused. It stands before the loop so that a usage error leaves no JSON on
  // standard output.
  if (!options.CoverFile.empty() && books.size() != 1) {
    Complain("--cover takes one book, not " + std::to_string(books.size()));
    std::fputs("Try 'velisto-info --help' for more information.\n", stderr);
    return kExitUsage;
  }
  for (const std::string& book : books) {
    const ReaderEntry* reader = FindReader(readers, ReaderExtension(book));
    const BookFacts facts = FactsOf(book, reader, readers);
    // Drops the leading dot of the table's extension: ".umd" gives "umd". A file without a reader
    // gets an empty format.
    const std::string format = reader ? reader->Extension.substr(1) : "";
    // The line is written for failed files too, which keeps one object for each path in books, in
    // the same order.
    std::fputs((BookFactsJson(book, format, facts) + "\n").c_str(), stdout);
    if (!facts.Problem.empty()) ++troubles;
    if (!options.CoverFile.empty() && !WriteCover(book, facts, options.CoverFile)) ++troubles;
  }
  // Output may still sit in the buffer here; flushing now lets a late write failure, such as a
  // full disk, reach the exit status.
  if (std::fflush(stdout) != 0) {
    Complain(std::string("cannot write the output: ") + std::strerror(errno));
    return kExitSomeNotBooks;
  }
  return troubles == 0 ? kExitAllBooks : kExitSomeNotBooks;
}

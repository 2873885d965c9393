#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "book/Book.h"
#include "book/BookFailure.h"
#include "settings/ConversionSettings.h"
#include "writer/OutputClaims.h"

namespace velisto {

// What the run hands its book writer with every book.
struct WriteContext {
  const ConversionSettings& Settings;  // the user's record; the writer copies it
  const std::string& SaveFolder;       // UTF-8, used as given
  std::stop_token Stop;                // looked at before each chapter
  // When books are written at the same time: where they claim their output
  // places, and this book's place in the list.
  OutputClaims* Claims = nullptr;
  int Order = 0;
  // The threads this book may keep busy: more than one when the run has
  // processors to spare.
  int Threads = 1;
  // A damaged book fails instead of being written with its whole chapters.
  bool NoPartial = false;
  // An output under the first name the book takes, made before this run,
  // is replaced once the new one is whole (rather than a new name taken).
  bool ReplaceExisting = false;
};

// How the writing of one book ended.
struct WriteResult {
  enum class End {
    Written,  // all of its output is in place under its final name
    Stopped,  // the run was stopped before the book was whole: nothing of it is left
    Failed,   // nothing of it is left under a final name
  };
  End How = End::Written;
  BookFailure Failure;   // when Failed
  std::string Output{};  // UTF-8 path of the output in place, when there is one
  // Written, but of a damaged book: what its file lacked, so its whole
  // chapters only.
  BookDamage::Summary Damage{};
  // What the user should know of the output that did not fail it (UTF-8,
  // one line each): a cover left out, and why.
  std::vector<std::string> Warnings{};

  static WriteResult Failed(BookFailure failure) { return {End::Failed, std::move(failure)}; }
};

// The warning of a cover left out of a book's output, for the reason
// CheckShownPicture gave.
inline std::string CoverLeftOutWarning(std::string_view problem) {
  return "cover left out: " + std::string(problem);
}

// Writes the book a reader made of the file at sourcePath as output into the
// save folder, taking its chapters as it goes.
class BookWriter {
 public:
  virtual ~BookWriter() = default;
  virtual WriteResult Write(const std::string& sourcePath, Book& book,
                            const WriteContext& context) = 0;
  // The output of the book at sourcePath that exists already under the first
  // name the book would take (its name without "_1" ... "_99"), or "". Told
  // before the book is read, so that a retry over a partly converted list
  // need not read the books it has.
  virtual std::string ExistingOutput(const std::string&, const WriteContext&) { return ""; }
  // The book's threads the writer does without under settings.
  virtual int ThreadsHeldBack(const ConversionSettings&) const { return 0; }
};

}  // namespace velisto

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/BookFailure.h"

namespace velisto {

// How one source file left the run, for views that report books one by one.
struct BookReport {
  // Partial: a damaged book, written with the chapters its file still holds whole.
  enum class Status { Converted, Failed, Stopped, Skipped, Partial };
  Status How = Status::Converted;
  std::string Reason{};  // UTF-8: why it failed, stopped or was skipped; "" when converted
  // UTF-8 path of the book's output (or of the output that made it
  // skipped); "" when there is none.
  std::string Output{};
  int Chapters = 0;
  std::uint64_t BytesRead = 0;     // the source file's size, once it was opened
  std::uint64_t BytesWritten = 0;  // the output's size, a folder's files summed
  double Seconds = 0;
  // A partial book's chapters (pictures, for a picture book) that its file
  // no longer holds, and those it holds only in part; counted from 1.
  std::vector<int> MissingChapters{};
  std::vector<int> CutChapters{};
  // A failed book's failure: whether its source or its output failed, and
  // the same reason as Reason.
  std::optional<BookFailure> Failure{};
};

// The reason given for a book the run never started because it was stopped.
inline constexpr char kNotStartedReason[] = "the run was stopped before this book";

// "converted", "failed", "stopped", "skipped", "partial".
inline const char* StatusName(BookReport::Status status) {
  constexpr const char* kNames[] = {"converted", "failed", "stopped", "skipped", "partial"};
  return kNames[static_cast<int>(status)];
}

}  // namespace velisto

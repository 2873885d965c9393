#pragma once

namespace velisto {

// Codes a reader reports while it extracts a book.
enum ProgressCode : int {
  ProgressBegin = 1,  // value 0
  ProgressRange = 2,  // value: number of chapters
  ProgressStep = 3,   // value: 0-based index of the chapter just handled
  ProgressEnd = 4,    // value: chapter count or 0
};

// Receives a reader's reports synchronously: the reader waits until the
// report has been handled. The answer is always 0.
class ReaderProgress {
 public:
  virtual ~ReaderProgress() = default;
  virtual int Report(int code, int value) = 0;
};

}  // namespace velisto

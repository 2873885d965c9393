#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "book/Book.h"
#include "book/BookFailure.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"

namespace velisto {

// A book's chapters as a writer takes them: in order, each taken once (so
// the book shrinks as it is written), those its damage marks missing left
// out, each chapter's content made ready by the writer's prepare (or, with
// none, handed over as it is stored, for the writer to prepare), and the
// book's failure check asked after each, as a chapter's maker learns late
// that the file fails.
class ChapterWalk {
 public:
  using Prepare =
      std::function<std::unique_ptr<TextBuffer>(std::unique_ptr<EncodedText>, const Chapter&)>;
  ChapterWalk(Book& book, std::function<bool()> running, Prepare prepare);

  struct Taken {
    int Index = 0;
    const Chapter* Info = nullptr;
    std::unique_ptr<TextBuffer> Text;  // null when the chapter has no content
    bool Last = false;                 // the book's last chapter
    // With no prepare: the chapter's stored content, null when it has none.
    std::unique_ptr<EncodedText> Content = nullptr;
  };
  enum class End { Going, Whole, Stopped, Failed };

  // The next chapter, or none when the walk is over (How says why). Whether
  // the run goes on is asked before each chapter, never after the last.
  std::optional<Taken> Next();
  End How() const { return end_; }
  // Why the book failed, once How is Failed.
  BookFailure TakeFailure() { return std::move(failure_); }

 private:
  Book& book_;
  std::function<bool()> running_;
  Prepare prepare_;
  int count_;
  int next_ = 0;
  End end_ = End::Going;
  BookFailure failure_;
};

}  // namespace velisto

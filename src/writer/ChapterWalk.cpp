/*
 * Hands a writer a book's chapters through repeated calls of Next until the book ends, the run is
 * stopped or the book fails. The reason stays in end_, so further calls return none at once and
 * touch the book no more.
 */
#include "writer/ChapterWalk.h"

namespace velisto {

ChapterWalk::ChapterWalk(Book& book, std::function<bool()> running, Prepare prepare)
    : book_(book),
      running_(std::move(running)),
      prepare_(std::move(prepare)),
      count_(book.ChapterCount()) {}

std::optional<ChapterWalk::Taken> ChapterWalk::Next() {
  while (end_ == End::Going) {
    if (next_ >= count_) {
      end_ = End::Whole;
      break;
    }
    if (!running_()) {
      end_ = End::Stopped;
      break;
    }
    const int i = next_++;
    const Chapter& chapter = *book_.ChapterAt(i);
    std::unique_ptr<EncodedText> content = book_.TakeChapter(i);
    if (book_.Damage->IsMissing(i)) continue;  // nothing of it is left in the file
    Taken taken{i, &chapter, nullptr, i == count_ - 1};
    if (content && prepare_)
      taken.Text = prepare_(std::move(content), chapter);
    else
      taken.Content = std::move(content);
    // Asked once the content is taken and prepared, so a failure met on the way drops this chapter
    // instead of handing it over.
    if (std::optional<BookFailure> failure = book_.Failure()) {
      failure_ = std::move(*failure);
      end_ = End::Failed;
      break;
    }
    return taken;
  }
  return std::nullopt;
}

}  // namespace velisto

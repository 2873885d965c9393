// A picture book's pictures: found by the walk, checked by their first bytes,
// and left where they are in the file for the writer to copy.
#include <cstdint>

#include "book/Book.h"
#include "platform/PathNames.h"
#include "text/FileNameText.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {

bool UmdBook::ExtractPictures(Book& book) {
  picturesLeftOut_ = 0;
  if (!HoldsBook() || info_.Kind != umd::kPictureBook) return false;
  book.Kind = BookKind::Pictures;
  Parse(nullptr);
  NoteDamage(*book.Damage);
  BookDetails details = Details();
  book.PictureTitle =
      info_.Title.empty() ? Utf8FromFileName(FileTitleOf(sourcePath_)) : info_.Title;
  if (info_.PictureBlocks.size() > kMaxPictures) {
    tooLarge_ = true;
    Close();
    return false;
  }
  const std::int64_t fileLength = stream_->GetLength();
  book.PictureSource = sourcePath_;
  book.Pictures.clear();
  book.Pictures.reserve(info_.PictureBlocks.size());
  for (std::size_t i = 0; i < info_.PictureBlocks.size(); ++i) {
    const auto [position, length] = info_.PictureBlocks[i];
    const bool whole = length > 0 && length <= kMaxPictureBytes && position >= 0 &&
                       position <= fileLength && length <= fileLength - position;
    const ImageKind kind = whole ? info_.PictureKinds[i] : ImageKind::None;
    // A picture the file stops inside is lost to damage; one of no known
    // kind is only left out.
    if (length <= kMaxPictureBytes && position >= 0 && length > 0 &&
        (position > fileLength || length > fileLength - position))
      book.Damage->SetChapter(static_cast<int>(i), BookDamage::ChapterState::Missing);
    if (kind == ImageKind::None) {
      ++picturesLeftOut_;
      continue;
    }
    book.Pictures.push_back({position, length, kind});
  }
  StoreBookFields(book);
  book.Details = std::move(details);
  Close();
  return !book.Pictures.empty();
}

}  // namespace velisto

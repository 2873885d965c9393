// A picture book's pictures: found by the walk, checked by their first bytes,
// and left where they are in the file for the writer to copy.
#include <cstdint>

#include "book/Book.h"
#include "platform/CodePageNames.h"
#include "platform/PathNames.h"
#include "text/CodePages.h"
#include "text/FileNameText.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {

bool UmdBook::ExtractPictures(Book& book) {
  picturesLeftOut_ = 0;
  if (!HoldsBook() || info_.Kind != umd::kPictureBook) return false;
  book.Kind = BookKind::Pictures;
  // Comic archives and EPUBs are UTF-8: the book's texts are read as UTF-8,
  // every character kept, and given back to the thread's own code page for
  // the book's held title.
  BookDetails details;
  {
    const HeldAsUtf8 utf8(SourceCodePage());
    Parse(nullptr);
    NoteDamage(*book.Damage);
    details = Details();
    book.PictureTitle =
        info_.Title.empty() ? Utf8FromFileName(FileTitleOf(sourcePath_)) : info_.Title;
  }
  info_.Title = AnsiFromUtf8(info_.Title);
  for (std::string& text : info_.Descriptions) text = AnsiFromUtf8(text);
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

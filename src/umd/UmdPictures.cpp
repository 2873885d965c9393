// A picture book's pictures: found by the walk, checked by their first bytes,
// and left where they are in the file for the writer to copy.
#include <algorithm>
#include <cstdint>
#include <span>

#include "book/TextBook.h"
#include "platform/CodePageNames.h"
#include "platform/PathNames.h"
#include "text/CodePages.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {
namespace {

// Enough of a picture's start to tell its kind.
constexpr std::uint32_t kHeadBytes = 32;

}  // namespace

bool UmdBook::ExtractPictures(TextBook& book) {
  picturesLeftOut_ = 0;
  if (!HoldsBook() || info_.Kind != umd::kPictureBook) return false;
  ConversionSettings settings(book.Path);
  // Comic archives and EPUBs are UTF-8: the book's texts are read as UTF-8,
  // every character kept, and given back to the thread's own code page for
  // the project's index.
  BookDetails details;
  {
    const HeldAsUtf8 utf8(SourceCodePage());
    Parse(nullptr);
    details = Details();
    book.PictureTitle = info_.Title.empty() ? FileTitleOf(sourcePath_) : info_.Title;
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
  for (const auto& [position, length] : info_.PictureBlocks) {
    std::uint8_t head[kHeadBytes] = {};
    const std::uint32_t wanted = std::min(length, kHeadBytes);
    const bool whole = length > 0 && length <= kMaxPictureBytes && position >= 0 &&
                       position <= fileLength && length <= fileLength - position;
    const bool read = whole && stream_->Seek(position, SEEK_SET) &&
                      stream_->Read(head, 1, wanted) == wanted;
    const ImageKind kind = read ? ImageKindOf(std::span(head, wanted)) : ImageKind::None;
    if (kind == ImageKind::None) {
      ++picturesLeftOut_;
      continue;
    }
    book.Pictures.push_back({position, length, kind});
  }
  StoreBookFields(book, settings);
  book.Details = std::move(details);
  const bool indexed = book.SaveIndex(&settings);
  const bool closed = book.CloseProject();
  Close();
  return indexed && closed && !book.Pictures.empty();
}

}  // namespace velisto

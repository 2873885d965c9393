/*
 * Turns the file at a path into a Book, or into a failure with its reason. Opening the file tells
 * its kind, and that picks the way: text is extracted with the run's progress and threads, while
 * pictures are only located and checked. Both ways report memory running out as a failure instead
 * of letting the exception through.
 */
#include "umd/UmdReader.h"

#include <new>
#include <string>

#include "platform/FileSystem.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {
namespace {

// A picture book: where its pictures lie, for the writer to copy.
ReadResult ReadPictureBook(UmdBook& reader, ReaderServices& services) {
  auto book = std::make_unique<Book>();
  try {
    const bool extracted = reader.ExtractPictures(*book);
    // Asked before the result is looked at, so a book whose pictures were all left out still gets
    // the warning before it fails.
    if (const int leftOut = reader.PicturesLeftOut())
      services.Warn(std::to_string(leftOut) + (leftOut == 1 ? " picture" : " pictures") +
                    " left out: no JPEG, PNG, GIF or BMP picture");
    if (extracted) return {std::move(book), {}};
  } catch (const std::bad_alloc&) {
    return ReadResult::Failed(kOutOfMemory);
  }
  return ReadResult::Failed(reader.TooLarge() ? kTooLarge : "a UMD picture book without pictures");
}

}  // namespace

ReadResult ReadUmdBook(const std::string& path, ReaderServices& services) {
  UmdBook reader;
  switch (reader.OpenFile(path)) {
    case umd::kTextBook:
      break;
    case umd::kPictureBook:
      // Refused before the file is walked for its pictures.
      if (!services.ConvertsPictureBooks())
        return ReadResult::Failed("a UMD picture book: only text books are converted");
      return ReadPictureBook(reader, services);
    default:
      if (reader.OpenError() != 0) {
        const std::string why = UnreadableFileReason(path);
        return ReadResult::Failed(
            why.empty() ? WithSystemError("cannot read it", reader.OpenError()) : why);
      }
      return ReadResult::Failed("not a UMD e-book");
  }
  auto book = std::make_unique<Book>();
  try {
    if (reader.ExtractToBook(*book, &services.Progress(), services.BookThreads()))
      return {std::move(book), {}};
  } catch (const std::bad_alloc&) {
    return ReadResult::Failed(kOutOfMemory);
  }
  return ReadResult::Failed(reader.TooLarge() ? kTooLarge : "its chapters could not be read");
}

}  // namespace velisto

// A UMD book's facts, read without inflating its text.
#include "umd/UmdFacts.h"

#include <cstdint>
#include <new>

#include "book/Book.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"
#include "text/FileNameText.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {
namespace {

// The description chunk that files the book under a kind ("小说").
constexpr std::uint16_t kChunkCategory = 0x07;

// Called when OpenFile found neither kind of book. An OpenError() of zero means no system error
// stood in the way, so the content is to blame. Otherwise a reason found for the path goes before
// the bare system error.
BookFacts Unreadable(const UmdBook& reader, const std::string& path) {
  BookFacts facts;
  if (reader.OpenError() == 0) {
    facts.Problem = "not a UMD e-book";
  } else {
    const std::string why = UnreadableFileReason(path);
    facts.Problem = why.empty() ? WithSystemError("cannot read it", reader.OpenError()) : why;
  }
  return facts;
}

}  // namespace

bool UmdBook::ExtractDetails(Book& book) {
  if (!HoldsBook()) return false;
  // ExtractPictures walks the file, stores the fields and closes it, so this branch must not parse
  // again.
  if (info_.Kind == umd::kPictureBook) {
    // A picture book without a picture of a known kind still has its details.
    ExtractPictures(book);
    return true;
  }
  Parse(nullptr);
  NoteDamage(*book.Damage);
  StoreBookFields(book);
  Close();
  return true;
}

BookFacts DescribeUmdBook(const std::string& path) {
  UmdBook reader;
  const int kind = reader.OpenFile(path);
  if (kind != umd::kTextBook && kind != umd::kPictureBook) return Unreadable(reader, path);
  Book book;
  BookFacts facts;
  try {
    if (!reader.ExtractDetails(book)) {
      facts.Problem = "its chapters could not be read";
      return facts;
    }
  } catch (const std::bad_alloc&) {
    facts.Problem = kOutOfMemory;
    return facts;
  }
  // Checked apart from the result above: with more than kMaxPictures pictures, ExtractDetails
  // still returns true, though ExtractPictures stopped before storing any details.
  if (reader.TooLarge()) {
    facts.Problem = kTooLarge;
    return facts;
  }
  const bool pictures = kind == umd::kPictureBook;
  facts.Layout = pictures ? "pictures" : "text";
  facts.Title = pictures ? book.PictureTitle : reader.Info().Title;
  // PictureTitle already falls back to the file name; this does the same for a text book.
  if (facts.Title.empty()) facts.Title = Utf8FromFileName(FileTitleOf(path));
  facts.Author = book.Details.Author;
  facts.Publisher = book.Details.Publisher;
  facts.Date = book.Details.Date;
  // Descriptions start at chunk type 3, so the category, type 7, is at index 7 - 3 = 4.
  facts.Category = reader.Info().Descriptions[kChunkCategory - umd::kChunkFirstDescription];
  facts.Chapters = pictures ? 0 : reader.ChapterCount();
  facts.Pictures = book.Pictures.size();
  facts.Cover = std::move(book.Cover);
  // Unlike the failures above, this one keeps the facts already gathered, such as author and
  // cover.
  if (pictures && book.Pictures.empty()) facts.Problem = "a UMD picture book without pictures";
  return facts;
}

}  // namespace velisto

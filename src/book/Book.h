#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/BookDamage.h"
#include "book/BookFailure.h"
#include "book/Chapter.h"
#include "book/ImageKind.h"
#include "text/EncodedText.h"

namespace velisto {

// What a reader learns of a book beyond its title: its author, publisher and
// date as the book gives them, for formats that carry them, in UTF-8.
struct BookDetails {
  std::string Author;
  std::string Publisher;
  std::string Date;
};

// A picture of a picture book: where its bytes lie in the source file, and
// what kind of picture they are.
struct PicturePage {
  std::int64_t Offset = 0;
  std::uint32_t Length = 0;
  ImageKind Kind = ImageKind::None;
};

enum class BookKind { Text, Pictures };

// One book between its reader and its writer. The reader fills it; the
// writer takes its chapters one by one, so the book shrinks as it is written.
// A chapter is either its stored bytes or a maker of them, called when the
// chapter is taken, so that it never waits in memory in a second copy.
class Book {
 public:
  Book() = default;
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // The title writers name merged files after and give an EPUB (a held
  // text, kept as KeptTitle keeps it).
  void SetTitle(std::string_view title);
  const std::string& Title() const { return title_; }

  // Makes a chapter's stored bytes; null when they cannot be made.
  using ChapterMaker = std::function<std::unique_ptr<EncodedText>()>;
  // A chapter of the content's stored bytes, header and all.
  void AddChapter(const EncodedText& content, std::string_view title, std::string extension);
  void AddChapter(ChapterMaker make, std::string_view title, std::string extension);
  // Makes room for `more` chapters to be added.
  void ReserveChapters(std::size_t more);
  int ChapterCount() const { return static_cast<int>(chapters_.size()); }
  const Chapter* ChapterAt(int i) const;
  // The content of chapter i, header removed, handed over once: null when it
  // cannot be made, is too large, or was taken already.
  std::unique_ptr<EncodedText> TakeChapter(int i);

  // Chapters made when they are taken may find only then that the book
  // cannot be read whole (its text too large, the memory gone): the maker's
  // owner tells it here, and the writer asks after each chapter it takes.
  using FailureCheck = std::function<std::optional<BookFailure>()>;
  void SetFailureCheck(FailureCheck check) { failureCheck_ = std::move(check); }
  std::optional<BookFailure> Failure() const {
    return failureCheck_ ? failureCheck_() : std::nullopt;
  }

  // The title, the chapters' titles, the author, the publisher and a
  // picture book's title, to be changed where they stand (mapped between
  // simplified and traditional characters, say).
  std::vector<std::string*> TitleTexts();

  BookKind Kind = BookKind::Text;
  BookDetails Details;
  std::vector<std::uint8_t> Cover;  // the cover picture's bytes as the book holds them
  // What the reader found missing from the book, shared with the makers of
  // chapters that learn it late.
  std::shared_ptr<BookDamage> Damage = std::make_shared<BookDamage>();
  // A picture book's pictures, in book order, in the file at PictureSource.
  std::string PictureSource;
  std::vector<PicturePage> Pictures;
  std::string PictureTitle;  // a picture book's title in its comic archive, UTF-8

  // The largest chapter a book hands out; anything bigger is taken as
  // damage rather than read into memory.
  static constexpr std::size_t kMaxChapterSize = 256u << 20;

 private:
  struct Content {
    std::vector<std::uint8_t> Bytes;
    ChapterMaker Make;
    bool Taken = false;
  };

  void AppendChapter(std::string_view title, std::string extension);

  std::string title_;
  std::vector<Chapter> chapters_;
  std::vector<Content> contents_;
  FailureCheck failureCheck_;
};

}  // namespace velisto

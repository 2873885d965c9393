/*
 * Builds an EPUB entry by entry, into a ZIP archive of its own or into a caller's sink. Begin
 * checks the metadata and picks the target, and Start writes the fixed entries and the cover.
 * Chapters or picture pages follow, numbered by how many were added before. Finish writes the
 * navigation and package documents last, since they list the titles and pictures gathered on the
 * way. Entries pass through Add, except chapter documents handed to a document sink. A failed
 * entry sets failed_, which bars further content and makes Finish discard the book.
 */
#include "epub/EpubWriter.h"

#include <new>
#include <optional>

#include "epub/EpubDocuments.h"
#include "epub/XmlText.h"

namespace velisto {
namespace {

constexpr std::string_view kUntitledBook = "未命名";

// Letters, digits and hyphens, a letter first: all a BCP 47 tag is made of.
bool IsLanguageTag(std::string_view tag) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // Turns away "", "1zh" and "zh-"; "zh-CN" goes on to the check of each character.
  if (tag.empty() || !isLetter(tag.front()) || tag.back() == '-') return false;
  for (char c : tag)
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '-') return false;
  return true;
}

// A blank Title is no error here, as Start replaces it.
bool CheckMetadata(const EpubMetadata& meta, std::string& error) {
  if (IsBlankText(meta.Identifier)) {
    error = "the book has no identifier";
    return false;
  }
  if (!IsLanguageTag(meta.Language)) {
    error = "not a language tag: " + meta.Language;
    return false;
  }
  return true;
}

std::string NumberedChapterTitle(std::size_t number) {
  return "第" + std::to_string(number) + "章";
}

std::string PageTitle(std::size_t number) { return "第" + std::to_string(number) + "页"; }

// Copies nothing: the view holds only as long as the bytes behind it.
std::string_view AsChars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

EpubWriter::~EpubWriter() { Discard(); }

bool EpubWriter::Begin(const std::string& path, const EpubMetadata& meta,
                       std::span<const std::uint8_t> cover) {
  // A book still under way is dropped first. error_ needs its own clearing because Discard keeps
  // it.
  Discard();
  error_.clear();
  if (!CheckMetadata(meta, error_)) return false;
  if (!zip_.Open(path, ZipArchive::Mode::Create)) {
    error_ = "cannot create " + path + ": " + zip_.ErrorText();
    return false;
  }
  // Time and effort are set before Start, which adds the first entries.
  zip_.SetEntryTime(meta.Modified);
  zip_.SetDeflateEffort(kDeflateEffort);
  return Start(meta, cover);
}

bool EpubWriter::Begin(EntrySink sink, const EpubMetadata& meta,
                       std::span<const std::uint8_t> cover) {
  Discard();
  error_.clear();
  if (!CheckMetadata(meta, error_)) return false;
  sink_ = std::move(sink);
  return Start(meta, cover);
}

bool EpubWriter::Start(const EpubMetadata& meta, std::span<const std::uint8_t> cover) {
  begun_ = true;
  meta_ = meta;
  // Replaced in the writer's own copy, so the cover page, the navigation and an empty book's
  // single chapter all show the same title.
  if (IsBlankText(meta_.Title)) meta_.Title = kUntitledBook;
  const ShownPicture shown = CheckShownPicture(cover);
  cover_ = shown.Shown() ? shown.Kind : ImageKind::None;
  // Set after the Discard in Begin, which clears it; it outlasts a successful Finish.
  coverLeftOut_ = cover.empty() ? "" : shown.Problem;

  using enum ZipArchive::Compression;
  // Readers find the book's kind in the first entry's stored bytes.
  bool added = Add(kMimetypeEntry, kEpubMediaType, Store) &&
               Add(kContainerEntry, ContainerDocument(), Deflate) &&
               Add(kStyleEntry,
                   meta_.FixedLayout ? PictureStyleSheet() : StyleSheet(WritingOf(meta_)), Deflate);
  if (added && cover_ != ImageKind::None) {
    if (meta_.FixedLayout) {
      added = Add(CoverImageEntry(cover_), AsChars(cover), Store) &&
              Add(kCoverPageEntry,
                  PicturePage(meta_.Language, meta_.Title, CoverImageEntry(cover_), shown.Size),
                  Deflate);
    } else {
      added = Add(CoverImageEntry(cover_), AsChars(cover), Deflate) &&
              Add(kCoverPageEntry, CoverPage(meta_, cover_), Deflate);
    }
  }
  if (!added) Discard();
  return added;
}

bool EpubWriter::Begun() {
  // An earlier reason stays: after a Begin that failed, AddChapter still reports why Begin did.
  if (!begun_ && error_.empty()) error_ = "no book begun";
  return begun_;
}

// Changes no count, so the caller works out the same number again: after two chapters a blank
// title becomes "第3章".
std::optional<std::string> EpubWriter::NextChapterTitle(std::string_view title) {
  if (!Begun() || failed_) return std::nullopt;
  if (meta_.FixedLayout) {
    error_ = "a fixed-layout book holds pictures, not chapters";
    return std::nullopt;
  }
  return IsBlankText(title) ? NumberedChapterTitle(titles_.size() + 1) : std::string(title);
}

bool EpubWriter::AddChapter(std::string_view title, std::string_view text) {
  std::optional<std::string> shown = NextChapterTitle(title);
  if (!shown) return false;
  const std::size_t number = titles_.size() + 1;
  if (!Add(ChapterEntry(number), ChapterDocument(meta_.Language, *shown, text, WritingOf(meta_)),
           ZipArchive::Compression::Deflate))
    return false;
  // Kept only once the entry is in, so a chapter that failed never shows in the navigation.
  titles_.push_back(std::move(*shown));
  return true;
}

bool EpubWriter::AddChapterTakingText(std::string_view title,
                                      std::shared_ptr<const TextBuffer> text) {
  const std::string_view view = text ? text->View() : std::string_view();
  // Without both sinks the document is made here and now, from the view, while text still holds
  // the buffer.
  if (!documents_ || !sink_) return AddChapter(title, view);
  std::optional<std::string> shown = NextChapterTitle(title);
  if (!shown) return false;
  const std::size_t number = titles_.size() + 1;
  const std::string entry = ChapterEntry(number);
  // A document is about its text and its markup.
  const std::size_t size = view.size() + view.size() / 8 + 512;
  // Captures copies and the shared text, not the writer, so it can run after this call returns.
  // The title is copied because titles_ takes the original below.
  const auto make = [language = meta_.Language, writing = WritingOf(meta_), shown = *shown,
                     text = std::move(text)] {
    return ChapterDocument(language, shown, text ? text->View() : std::string_view(), writing);
  };
  if (!documents_(entry, make, size)) {
    if (!failed_) error_ = "cannot add " + entry;
    failed_ = true;
    return false;
  }
  titles_.push_back(std::move(*shown));
  return true;
}

bool EpubWriter::AddPicturePage(std::span<const std::uint8_t> picture) {
  if (!Begun() || failed_) return false;
  if (!meta_.FixedLayout) {
    error_ = "picture pages need a fixed-layout book";
    return false;
  }
  const ShownPicture shown = CheckShownPicture(picture);
  if (!shown.Shown()) {
    // failed_ stays unset: nothing was written, so the next picture takes this page's number.
    error_ = shown.Problem;
    return false;
  }
  const ImageKind kind = shown.Kind;
  const std::size_t number = pictures_.size() + 1;
  std::string title = PageTitle(number);
  // Pictures are packed already: deflating them again gains next to nothing.
  if (!Add(PictureEntry(number, kind), AsChars(picture), ZipArchive::Compression::Store) ||
      !Add(PicturePageEntry(number),
           PicturePage(meta_.Language, title, PictureEntry(number, kind), shown.Size),
           ZipArchive::Compression::Deflate))
    return false;
  // Both lists grow together, and only after picture and page are in. If the page fails after its
  // picture, failed_ keeps the book from being finished.
  pictures_.push_back(kind);
  titles_.push_back(std::move(title));
  return true;
}

bool EpubWriter::Finish() {
  if (!Begun()) return false;
  if (titles_.empty()) {
    if (meta_.FixedLayout) {
      if (!failed_) error_ = "the picture book has no pages";
      Discard();
      return false;
    }
    // The title is never blank after Start, so this chapter is not named "第1章".
    if (!AddChapter(meta_.Title, {})) {
      Discard();
      return false;
    }
  }
  using enum ZipArchive::Compression;
  const BookForm form = meta_.FixedLayout ? BookForm::Pictures : BookForm::Text;
  const std::string package = form == BookForm::Pictures
                                  ? PicturePackageDocument(meta_, cover_, pictures_)
                                  : PackageDocument(meta_, cover_, titles_.size());
  const bool added = Add(kNavEntry, NavDocument(meta_, form, titles_), Deflate) &&
                     Add(kNcxEntry, NcxDocument(meta_, form, titles_), Deflate) &&
                     Add(kPackageEntry, package, Deflate);
  // failed_ counts even when these three entries went in: an earlier chapter may have failed
  // without the caller heeding it.
  if (!added || failed_) {
    Discard();
    return false;
  }
  // Cleared before closing, so that even when the close throws, no more content is accepted.
  begun_ = false;
  if (sink_) {
    // Lets go of whatever the sinks hold; closing the archive is left to its owner.
    sink_ = nullptr;
    documents_ = nullptr;
    titles_.clear();
    pictures_.clear();
    return true;
  }
  const bool closed = zip_.Close();
  // Memory that ran out fails the book as it does wherever else it runs out.
  if (!closed && zip_.OutOfMemory()) throw std::bad_alloc();
  if (!closed) error_ = "cannot write the book: " + zip_.ErrorText();
  titles_.clear();
  pictures_.clear();
  return closed;
}

// Harmless with no book begun, as Begin and the destructor rely on. error_ stays, so the reason
// can still be read after Finish has discarded the book.
void EpubWriter::Discard() {
  zip_.Discard();
  coverLeftOut_.clear();
  sink_ = nullptr;
  documents_ = nullptr;
  begun_ = false;
  titles_.clear();
  pictures_.clear();
  failed_ = false;
}

bool EpubWriter::Add(std::string_view entry, std::string_view bytes,
                     ZipArchive::Compression compression) {
  const bool stored = compression == ZipArchive::Compression::Store;
  // bytes may view a temporary that ends with the caller's statement, so a sink must use or copy
  // them before it returns.
  if (sink_ ? sink_(entry, bytes, stored)
            : zip_.AddEntry(entry, bytes.data(), bytes.size(), compression))
    return true;
  // Only the first failure is told; later ones, as when Finish goes on adding, leave its text
  // alone.
  if (!failed_)
    error_ = "cannot add " + std::string(entry) + (sink_ ? "" : ": " + zip_.ErrorText());
  failed_ = true;
  return false;
}

}  // namespace velisto

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/ImageKind.h"
#include "epub/EpubMetadata.h"
#include "platform/ZipArchive.h"
#include "text/TextBuffer.h"

namespace velisto {

// Writes one EPUB 3 book, chapter by chapter: each chapter goes into the
// archive as it comes (which spools it to disk), and only the titles are
// kept for the navigation written at the end. A book with meta.FixedLayout
// is a picture book instead (a comic): page by page, each page one picture
// at the picture's own size. The same metadata, cover and
// chapters give the same bytes: entry times are meta.Modified, never the
// clock. The file appears at its path only when Finish() succeeds.
class EpubWriter {
 public:
  EpubWriter() = default;
  EpubWriter(const EpubWriter&) = delete;
  EpubWriter& operator=(const EpubWriter&) = delete;
  // Discards a book not finished: half a book is never written.
  ~EpubWriter();

  // How hard every EPUB's deflated entries are worked, whoever writes the
  // archive: quickly, as readers inflate a few percent more in no time they
  // notice, and the documents (UTF-8, half as large again as the same text
  // in GBK) would otherwise take half as long again as a ZIP of TXT files.
  static constexpr ZipArchive::Effort kDeflateEffort = ZipArchive::Effort::Quick;

  // Starts the book for path (UTF-8). cover holds the cover picture's bytes,
  // empty for none; one that CheckShownPicture does not pass is left out
  // (CoverLeftOut says why). A blank
  // Title is written as "未命名". false with ErrorText() when the archive
  // cannot be started, or meta has no Identifier or a Language that is no
  // language tag.
  bool Begin(const std::string& path, const EpubMetadata& meta,
             std::span<const std::uint8_t> cover);
  // Where entries go when the caller keeps the archive: name, bytes, and
  // whether they are stored as they stand rather than deflated.
  using EntrySink = std::function<bool(std::string_view name, std::string_view bytes, bool stored)>;
  // Starts the book into sink, in entry order. Finish then adds the last
  // entries and leaves writing the archive to its owner, whose entries must
  // all take meta.Modified as their time.
  bool Begin(EntrySink sink, const EpubMetadata& meta, std::span<const std::uint8_t> cover);
  // Where chapter documents go when the sink's owner makes them itself (on
  // threads of its own, say): the entry's name, the maker of its bytes,
  // which holds all it needs, and about how many bytes it makes. Set after
  // Begin with a sink; the documents are deflated, in entry order as ever.
  using DocumentSink = std::function<bool(std::string_view name, std::function<std::string()> make,
                                          std::size_t size)>;
  void SetDocumentSink(DocumentSink documents) { documents_ = std::move(documents); }
  // Adds the next chapter. title (UTF-8) may be blank: it is then "第N章", N
  // counting the chapters from 1. text is UTF-8, its lines ending in CR LF,
  // LF or CR; each line that is not blank becomes a paragraph as it stands.
  // false with ErrorText() in a fixed-layout book.
  bool AddChapter(std::string_view title, std::string_view text);
  // The same, for a text the writer takes over: with a DocumentSink, its
  // document is made by the sink's owner.
  bool AddChapterTakingText(std::string_view title, std::shared_ptr<const TextBuffer> text);
  // Adds the next page of a fixed-layout book: the picture stored as it
  // comes, on a page of its size titled "第N页", N counting the pages from
  // 1. false with ErrorText() when the book is not fixed-layout, or the
  // picture does not pass CheckShownPicture; the book goes on without it.
  bool AddPicturePage(std::span<const std::uint8_t> picture);
  // Writes the navigation document, the NCX and the package document and
  // closes the archive. A book without chapters gets one empty chapter named
  // after the book; a fixed-layout book without pages is not written. false
  // with ErrorText() when anything could not be written (here or before), or
  // there are no pages: then nothing is left at the path. Memory running out
  // throws std::bad_alloc, as in ZipArchive.
  bool Finish();
  // Drops the book without writing anything.
  void Discard();
  // Why Begin, AddChapter, AddPicturePage or Finish failed, for the user (UTF-8).
  const std::string& ErrorText() const { return error_; }

  // Why the cover given to Begin was left out (UTF-8, a phrase); empty when
  // it is in the book or there was none.
  const std::string& CoverLeftOut() const { return coverLeftOut_; }

 private:
  bool Start(const EpubMetadata& meta, std::span<const std::uint8_t> cover);
  // The next chapter's title as the book shows it; none when no chapter may
  // be added (ErrorText() says why).
  std::optional<std::string> NextChapterTitle(std::string_view title);
  bool Add(std::string_view entry, std::string_view bytes, ZipArchive::Compression compression);
  bool Begun();

  ZipArchive zip_;
  EntrySink sink_;          // set: entries go there, not into zip_
  DocumentSink documents_;  // set: chapter documents go there, made later
  bool begun_ = false;
  EpubMetadata meta_;
  ImageKind cover_ = ImageKind::None;
  std::vector<std::string> titles_;  // UTF-8, as the navigation shows them
  std::vector<ImageKind> pictures_;  // a fixed-layout book's, page by page
  bool failed_ = false;
  std::string error_;
  std::string coverLeftOut_;
};

}  // namespace velisto

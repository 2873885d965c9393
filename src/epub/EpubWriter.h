#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/ImageKind.h"
#include "epub/EpubMetadata.h"
#include "platform/ZipArchive.h"

namespace velisto {

// Writes one EPUB 3 book, chapter by chapter: each chapter goes into the
// archive as it comes (which spools it to disk), and only the titles are
// kept for the navigation written at the end. The same metadata, cover and
// chapters give the same bytes: entry times are meta.Modified, never the
// clock. The file appears at its path only when Finish() succeeds.
class EpubWriter {
 public:
  EpubWriter() = default;
  EpubWriter(const EpubWriter&) = delete;
  EpubWriter& operator=(const EpubWriter&) = delete;
  // Discards a book not finished: half a book is never written.
  ~EpubWriter();

  // Starts the book for path (UTF-8). cover holds the cover picture's bytes,
  // empty for none; one that is not JPEG, PNG or GIF is left out. A blank
  // Title is written as "未命名". false with ErrorText() when the archive
  // cannot be started, or meta has no Identifier or a Language that is no
  // language tag.
  bool Begin(const std::string& path, const EpubMetadata& meta,
             std::span<const std::uint8_t> cover);
  // Where entries go when the caller keeps the archive: name, bytes, and
  // whether they are stored as they stand rather than deflated.
  using EntrySink =
      std::function<bool(std::string_view name, std::string_view bytes, bool stored)>;
  // Starts the book into sink, in entry order. Finish then adds the last
  // entries and leaves writing the archive to its owner, whose entries must
  // all take meta.Modified as their time.
  bool Begin(EntrySink sink, const EpubMetadata& meta, std::span<const std::uint8_t> cover);
  // Adds the next chapter. title (UTF-8) may be blank: it is then "第N章", N
  // counting the chapters from 1. text is UTF-8, its lines ending in CR LF,
  // LF or CR; each line that is not blank becomes a paragraph as it stands.
  bool AddChapter(std::string_view title, std::string_view text);
  // Writes the navigation document, the NCX and the package document and
  // closes the archive. A book without chapters gets one empty chapter named
  // after the book. false with ErrorText() when anything could not be
  // written (here or before): then nothing is left at the path.
  bool Finish();
  // Drops the book without writing anything.
  void Discard();
  // Why Begin, AddChapter or Finish failed, for the user (UTF-8).
  const std::string& ErrorText() const { return error_; }

  // The cover kinds EPUB readers must show; others are left out.
  static bool IsCoverKind(ImageKind kind);

 private:
  bool Start(const EpubMetadata& meta, std::span<const std::uint8_t> cover);
  bool Add(std::string_view entry, std::string_view bytes, ZipArchive::Compression compression);

  ZipArchive zip_;
  EntrySink sink_;  // set: entries go there, not into zip_
  bool begun_ = false;
  EpubMetadata meta_;
  ImageKind cover_ = ImageKind::None;
  std::vector<std::string> titles_;  // UTF-8, as the navigation shows them
  bool failed_ = false;
  std::string error_;
};

}  // namespace velisto

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book/Book.h"
#include "book/BookFailure.h"
#include "reader/ReaderProgress.h"
#include "text/EncodedText.h"
#include "umd/BookReader.h"
#include "umd/UmdBookInfo.h"

namespace velisto {

class Book;

// One UMD e-book: identification (text book, picture book, not a UMD book),
// the walk of its chunks and blocks, and extraction of a text book into a
// Book with one chapter per UMD chapter.
//
// The file is read leniently after its first chunk: unknown chunks and stray
// bytes are skipped and a short file simply ends the walk. No length the file
// declares makes the reader allocate or read more than the file holds, and
// the book text never grows beyond kMaxBookText.
class UmdBook : public BookReader {
 public:
  UmdBook() = default;
  ~UmdBook() override { Close(); }

  // Each returns 1 for a text book, 2 for a picture book, 0 otherwise (and
  // then keeps no stream).
  int OpenStream(ByteStream* stream) override;
  int OpenMemory(const void* buffer, std::int32_t size) override;
  int OpenFile(const std::string& path) override;
  void Close() override;

  // Walks the whole file; with an output stream the content blocks are
  // inflated into it as UTF-16LE text, cut at the content length.
  bool Parse(ByteStream* output);
  // Chapter i of the collected text as UTF-16LE after FF FE, with paragraph
  // separators turned into CR LF; null for an index out of range.
  std::unique_ptr<EncodedText> GetChapterText(int i, ByteStream* text);
  // Fills the new book with the text book's chapters, title, details and
  // cover, reporting to progress when given; closes the reader. False when
  // the reader holds no identified book or its text is too large. With more
  // than one thread, a book opened from a file hands its text to the book's
  // chapters through a pipe that inflates it as they are taken (see
  // UmdTextPipe), and the file stays open until they are all taken.
  bool ExtractToBook(Book& book, ReaderProgress* progress, int threads = 1);

  // Walks the file without inflating its text: the book's title, details
  // and cover into the book, and for a picture book its pictures, as the
  // extractions give them; no chapters (ChapterCount tells how many there
  // are). Closes the reader. False when it holds no identified book.
  bool ExtractDetails(Book& book);
  // The chapters the walk found: each needs both its offset and its title.
  std::size_t ChapterCount() const;

  const UmdBookInfo& Info() const { return info_; }
  // The system's error when OpenFile could not open the file, else 0.
  int OpenError() const { return openError_; }
  // True when the walk found more text than kMaxBookText: the book is too
  // large, and its text was cut there.
  bool TooLarge() const { return tooLarge_; }
  // What the last walk found the file to lack: its end (the file stops
  // before its end chunk, or within a chunk or block) or one mind about its
  // kind (a later kind chunk says otherwise; the first one counts). Told to
  // damage as notes.
  void NoteDamage(BookDamage& damage) const;

  static constexpr std::uint64_t kMaxBookText = velisto::kMaxBookText;

  // A picture book's pictures into a book: no chapters, but where each
  // picture of a known kind lies in the file (Book::Pictures), with the
  // book's title, details and cover. False when none is left.
  bool ExtractPictures(Book& book);
  // Picture blocks the last extraction left out: no known picture, or past
  // the end of the file or kMaxPictureBytes.
  int PicturesLeftOut() const { return picturesLeftOut_; }
  // More picture blocks than this make the book too large (a comic archive
  // without ZIP64 holds fewer than 65,535 entries).
  static constexpr std::size_t kMaxPictures = 65000;
  static constexpr std::uint32_t kMaxPictureBytes = 64u << 20;
  // Enough of a picture's start to tell its kind.
  static constexpr std::uint32_t kPictureHeadBytes = 32;

 private:
  // An identified text or picture book with its stream still open.
  bool HoldsBook() const;
  // Adds the chapters the walk found, each made from the text by makeChapter.
  void AddChapters(Book& book, ReaderProgress* progress,
                   const std::function<std::unique_ptr<EncodedText>(std::size_t)>& makeChapter);
  int Identify();
  bool ReadMagicAndKindChunk();
  bool ReadChunk();
  void RecordChunk();
  std::uint32_t ChunkNumber() const;
  std::uint32_t ReadBlockHead();  // reads marker, check and length; gives the payload length
  std::uint32_t ReadU32();
  std::vector<std::uint8_t> ReadPayload(std::uint32_t length);
  // The same into a buffer the caller keeps for the next one.
  void ReadPayload(std::uint32_t length, std::vector<std::uint8_t>& payload);
  void SkipForward(std::uint32_t length);
  void ReadOffsetsBlock();
  void ReadTitlesBlock();
  void ReadCoverBlock();
  void SkipIndexBlock();
  void WalkBlocks(const std::function<void(std::uint32_t payload)>& onBlock);
  void ContentPhase(ByteStream* output);
  void PictureScan();
  // False when the block's stream did not inflate to its end: its text
  // stops there, and no later block adds to the book's text.
  bool InflateBlock(const std::vector<std::uint8_t>& payload, ByteStream& output);
  // After the walk stopped at the cover or a content index: whether an end
  // chunk still follows, and the file does not stop inside a chunk or block
  // before it.
  bool EndChunkFollows();
  // The author, publisher and date the book's chunks give.
  BookDetails Details() const;
  std::string FallbackTitle() const;

  // The title, details and cover the walk found, into the book.
  void StoreBookFields(Book& book);

  UmdBookInfo info_;
  int picturesLeftOut_ = 0;
  std::uint16_t chunkType_ = 0;
  std::vector<std::uint8_t> chunkData_;     // data, then two 0 bytes
  std::vector<std::uint8_t> blockPayload_;  // the content block being inflated
  std::uint64_t phaseWritten_ = 0;
  bool tooLarge_ = false;
  // What the walk found missing (see NoteDamage).
  bool fileCut_ = false;        // the file stops inside a chunk or block
  bool endSeen_ = false;        // an end chunk (or end byte) was met
  bool kindsDisagree_ = false;  // a later kind chunk names another kind
  bool textCut_ = false;        // a content block did not inflate whole
  int openError_ = 0;
  std::string sourcePath_;  // UTF-8; empty when not opened from a file
};

}  // namespace velisto

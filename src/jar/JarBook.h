#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/BookFailure.h"
#include "jar/JarModel.h"
#include "platform/ZipArchive.h"
#include "reader/ReaderProgress.h"
#include "text/EncodedText.h"
#include "text/TextBuffer.h"

namespace velisto {

class Book;

// One chapter as a JAR's index lists it. Texts are ANSI.
struct JarChapterEntry {
  std::string EntryName;
  std::string Title;
  std::int32_t Number = 0;
  std::int32_t Number2 = 0;
};

// A JAR e-book: its layout, its chapter list and access to its entries.
//
// The archive is opened for reading once and stays open until Close(), so
// nothing is ever written to the source file. Entry names are UTF-8 (names
// the archive does not mark as UTF-8 are read in the book's code page); "\\" and
// "/" are the same and ASCII letters match in any case. No entry is inflated
// beyond kMaxEntrySize: a bigger one reads as absent.
class JarBook {
 public:
  JarBook() = default;
  JarBook(const JarBook&) = delete;
  JarBook& operator=(const JarBook&) = delete;
  virtual ~JarBook() = default;

  // The layout of the JAR at path (UTF-8), or -1.
  static JarModel Identify(const std::string& path);
  // Opens the JAR with the given model (-1: identify it) and reads its
  // chapter list; false when it is no known e-book or lists no chapter, and
  // then Problem() says why.
  bool Open(const std::string& path, JarModel model);
  // Why Open or ExtractToBook failed, for the user (UTF-8).
  const std::string& Problem() const { return problem_; }
  // Sets the index entry, reader class and chapter kind of the book's model.
  void ApplyModel();
  // Reads the chapter list from the model's index; the number of chapters.
  int ReadChapterList();

  bool EntryExists(const std::string& name);
  // The entry's bytes unchanged, or null when it is absent or unreadable,
  // or larger than kMaxEntrySize (which makes the book too large).
  std::unique_ptr<EncodedText> ReadEntry(const std::string& name);
  // Chapter i decoded to UTF-8; null past the list or for an absent entry. An
  // entry shorter than its header is an empty text.
  std::unique_ptr<TextBuffer> ReadChapterText(int i);

  // Copies the chapters and the title into a new book, reporting to
  // progress when given.
  bool ExtractToBook(Book& book, ReaderProgress* progress);
  // Writes the JAD descriptor beside the JAR; an existing file is kept.
  // 0 when it could not be written, and then errno tells why.
  int WriteJad();
  // WriteJad (unless that was tried, or descriptors are not wanted), then
  // forgets the chapters and closes the archive.
  void Close();
  // Whether Close writes the descriptor: leaves the JAR's folder untouched
  // when not.
  void SetWritesJad(bool writes) { writesJad_ = writes; }
  // The code page of the book's byte texts (chapters and entry names that
  // are not UTF-8); 0, the process's, unless set before Open.
  void SetByteTextCodePage(int codePage) { byteTextCodePage_ = codePage; }

  JarModel Model() const { return model_; }
  const std::string& Title() const { return title_; }
  const std::vector<JarChapterEntry>& Chapters() const { return chapters_; }

  static constexpr std::size_t kMaxEntrySize = 64u << 20;
  // What the chapter list and the chapters the book keeps may hold
  // together; a book that needs more is too large.
  static constexpr std::uint64_t kMaxHeldBytes = kMaxJarBookMemory;

 private:
  bool OpenArchive(const std::string& path);
  JarModel IdentifyOpenArchive();
  // Counts an entry of the chapter list against kMaxHeldBytes; false once
  // the list no longer fits, and then the list is dropped.
  bool ListChapter(JarChapterEntry entry);
  bool Fail(std::string why);
  int ReadRecordIndex(bool withVersion);
  int ReadTextIndex();
  int ReadTitleLineIndex();
  std::string FallbackTitle() const;

  std::string jarPath_;
  JarModel model_ = 0;
  std::string indexEntry_ = "index";
  std::string readerClass_ = "TolvexBook";
  int chapterKind_ = kKindUtf16LeBomAlt;
  std::string title_;
  std::vector<JarChapterEntry> chapters_;
  std::uint64_t heldBytes_ = 0;  // the list's and the copied chapters'
  bool tooLarge_ = false;
  bool jadTried_ = false;
  bool writesJad_ = true;
  int byteTextCodePage_ = 0;
  std::string problem_;
  std::optional<ZipArchive> archive_;
};

}  // namespace velisto

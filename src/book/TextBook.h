#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "book/Book.h"
#include "book/BookDamage.h"
#include "book/BookFailure.h"
#include "book/Chapter.h"
#include "book/ImageKind.h"
#include "platform/ZipArchive.h"
#include "settings/ConversionSettings.h"
#include "text/EncodedText.h"

namespace velisto {

// Mode bits of OpenProject.
inline constexpr int ModeLoad = 0x001;      // read the index of an existing project
inline constexpr int ModeWritable = 0x002;  // open an existing project archive for changes
inline constexpr int ModeCreate = 0x010;    // make a new, empty project
inline constexpr int ModeZip = 0x100;       // the project is a ZIP archive
inline constexpr int ModeMemory = 0x200;    // the project archive is held in memory only

// ProjectKind values and DetectProject results.
inline constexpr int kNoProject = 0;
inline constexpr int kProjectFile = 1;
inline constexpr int kProjectArchive = 2;

inline constexpr char kIndexEntryName[] = "index.proj";

// A book project: settings, ordered chapter records and the chapters' stored
// content. Readers create one and fill it; the writer opens it and reads the
// chapters back. Either a ZIP archive holding "index.proj" and one entry per
// chapter, or a project file that is the index itself, with the chapter files
// in a folder beside it named after it. Paths are UTF-8; texts ANSI.
//
// A temporary project handed from a reader to the writer may instead be an
// archive held in memory (ModeMemory): the same entries and the same index,
// without the round trip through a file.
class TextBook {
 public:
  explicit TextBook(const ConversionSettings* settings = nullptr);
  TextBook(const TextBook&) = delete;
  TextBook& operator=(const TextBook&) = delete;
  virtual ~TextBook();

  // False only when an existing file is not a book project. Throws
  // std::runtime_error when a new project archive cannot be created.
  bool OpenProject(const std::string& path, int mode);
  // Opens the finished project another TextBook made, as OpenProject(path,
  // mode) would open its file: a project held in memory moves its entries
  // (and, with ModeLoad, its chapter list) here, one on disk is closed there
  // and opened here.
  bool OpenProject(TextBook& made, int mode);
  // Stores the content's bytes as they are and appends the chapter. A null
  // title takes the content's file title; a null extension is chosen by kind.
  bool AddChapter(const EncodedText& content, const std::optional<std::string>& title, int kind,
                  const std::optional<std::string>& extension);
  // Makes a chapter's stored bytes; null when they cannot be made.
  using ChapterMaker = std::function<std::unique_ptr<EncodedText>()>;
  // The same for content that make gives. A project held in memory keeps
  // make and calls it when the chapter is opened, so that the chapter never
  // waits in memory in a second copy; its record's size stays 0, as the size
  // is known only then. Other projects store what make gives at once.
  bool AddChapter(ChapterMaker make, const std::string& title, int kind,
                  const std::string& extension);
  bool InMemory() const { return (Mode & ModeMemory) != 0; }
  // Makes room for `more` chapters to be added.
  void ReserveChapters(std::size_t more);
  // Takes over the given settings (keeping CreateTime) and writes the index.
  // False when it could not be stored.
  bool SaveIndex(const ConversionSettings* settings = nullptr);
  int ChapterCount() const { return static_cast<int>(Chapters.size()); }
  const Chapter* ChapterAt(int i) const;
  // The content of chapter i, header removed; null when it cannot be read.
  std::unique_ptr<EncodedText> OpenChapter(int i);
  // OpenChapter for a reader that wants each chapter once: a project held in
  // memory lets go of its copy, so a book shrinks as it is written.
  std::unique_ptr<EncodedText> TakeChapter(int i);
  // Completes the archive on disk; false when that failed.
  bool CloseProject();

  // Chapters made when they are opened may find only then that the book
  // cannot be read whole (its text too large, the memory gone): the maker's
  // owner tells it here, and the writer asks after each chapter it takes.
  using FailureCheck = std::function<std::optional<BookFailure>()>;
  void SetFailureCheck(FailureCheck check) { failureCheck_ = std::move(check); }
  std::optional<BookFailure> Failure() const {
    return failureCheck_ ? failureCheck_() : std::nullopt;
  }

  static int DetectProject(const std::string& path);

  std::string Path;
  int Mode = 0;
  int ProjectKind = kNoProject;
  ConversionSettings Settings;
  std::vector<Chapter> Chapters;
  std::uint32_t LastNumber = 0;
  BookDetails Details;  // set by the reader; not stored in the index
  // What the reader found missing from the book, shared with the makers of
  // chapters that learn it late; not stored in the index.
  std::shared_ptr<BookDamage> Damage = std::make_shared<BookDamage>();
  // A picture book's pictures, in book order, in the file at PictureSource;
  // empty for a text book. Set by the reader; not stored in the index.
  std::string PictureSource;
  std::vector<PicturePage> Pictures;
  std::string PictureTitle;  // a picture book's title, UTF-8

  // The largest chapter or index a project hands out; anything bigger is
  // taken as damage rather than read into memory.
  static constexpr std::size_t kMaxEntrySize = 256u << 20;

 private:
  std::string ResolveStoredPath(const std::string& stored) const;
  std::string ProjectFolder() const;
  void LoadIndex();
  // Appends the record of a new chapter stored under the next number.
  const Chapter& AppendChapter(std::uint32_t size, const std::string& title, int kind,
                               const std::string& extension, const std::string& sourceName);
  // The project archive's entries, in memory or in the ZIP file.
  bool StoreEntry(const std::string& name, const void* data, size_t size);
  bool StoreEntry(const std::string& name, std::vector<std::uint8_t>&& bytes);
  bool FetchEntry(const std::string& name, std::vector<std::uint8_t>& bytes);

  // An entry of a project held in memory: its bytes, or what makes them.
  struct MemoryEntry {
    std::vector<std::uint8_t> Bytes;
    ChapterMaker Make;
  };
  // The entry's stored bytes as a text, header and all; null when they
  // cannot be made or are too large.
  std::unique_ptr<EncodedText> MemoryEntryText(const MemoryEntry& entry) const;
  // The bytes a project held in memory keeps for an entry, as they are; null
  // when there is no such entry, it is made when opened, or it is too large.
  const std::vector<std::uint8_t>* HeldBytes(const std::string& name) const;

  ZipArchive archive_;
  std::unordered_map<std::string, MemoryEntry> memoryEntries_;
  FailureCheck failureCheck_;
};

}  // namespace velisto

/*
 * Keeps a book project through its whole life: creates or recognises it, numbers and stores
 * chapters, writes the index and gives the content back. OpenProject comes first, because it sets
 * Mode and ProjectKind, which decide whether data goes to the ZIP archive, the map in memory or
 * separate files, and LastNumber, from which new names are made. AddChapter appends a record
 * through AppendChapter and stores the content under that record's StoredName. The index is not
 * touched by this, so SaveIndex must follow the last chapter for a later LoadIndex to see them.
 */
#include "book/TextBook.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <cstring>
#include <ctime>

#include "book/ProjectIndex.h"
#include "text/CodePages.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"

namespace velisto {
namespace {

constexpr char kArchiveFolder[] = "files\\";

std::string ExtensionForKind(int kind, const EncodedText& content) {
  switch (kind) {
    case -1: return ExtensionOf(content.FileName, kStoredNameSeparators);
    case 1: return ".htm";
    case 2: return ".bmp";
    case 3: return ".dnx";
    default: return ".txt";
  }
}

// The size test must come first: memcmp reads six bytes, so a shorter index would be read past its
// end.
bool StartsWithMagic(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() > 5 && std::memcmp(bytes.data(), kIndexMagic, kIndexMagicSize) == 0;
}

}  // namespace

TextBook::TextBook(const ConversionSettings* settings) {
  if (settings) Settings = *settings;
}

TextBook::~TextBook() {
  if ((Mode & ModeZip) && !InMemory()) archive_.Close();
}

// Judges by content, not by the path's extension: a file starting with PK is opened as an archive
// and its index entry checked, any other must begin with the index magic itself. A file of under
// two bytes, or one that cannot be opened, is no project.
int TextBook::DetectProject(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return kNoProject;
  char head[kIndexMagicSize] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (got < 2) return kNoProject;

  if (head[0] == 'P' && head[1] == 'K') {
    ZipArchive archive;
    if (!archive.Open(path, ZipArchive::Mode::ReadOnly)) return kNoProject;
    std::vector<std::uint8_t> index;
    const bool found = archive.ExtractEntry(archive.FindEntry(kIndexEntryName), index,
                                            kMaxEntrySize);
    archive.Discard();
    return found && StartsWithMagic(index) ? kProjectArchive : kNoProject;
  }
  return got == sizeof head && std::memcmp(head, kIndexMagic, kIndexMagicSize) == 0
             ? kProjectFile
             : kNoProject;
}

bool TextBook::OpenProject(const std::string& path, int mode) {
  // The old mode tells whether an archive is open, so this has to run before Mode is overwritten.
  if (Mode & ModeZip) archive_.Close();
  Mode = mode == 0 ? ModeLoad : mode;
  Settings.ProjectPath = path;
  Path = path;
  ProjectKind = kNoProject;

  if (Mode & ModeCreate) {
    if (InMemory()) {
      memoryEntries_.clear();
      ProjectKind = kProjectArchive;
    } else if (Mode & ModeZip) {
      if (!archive_.Open(path, ZipArchive::Mode::Create))
        throw std::runtime_error("cannot create the project archive " + path);
      ProjectKind = kProjectArchive;
    } else {
      ProjectKind = kProjectFile;
    }
    // ProjectKind has to be set by now, as SaveIndex picks its target by it and stores nothing for
    // kNoProject.
    SaveIndex();
  } else {
    const int detected = DetectProject(path);
    if (detected == kNoProject) return false;
    if (detected == kProjectArchive) {
      Mode |= ModeZip;
      const auto access = (Mode & ModeWritable) ? ZipArchive::Mode::ReadWrite
                                                : ZipArchive::Mode::ReadOnly;
      if (!archive_.Open(path, access)) {
        // Taking the bit back keeps the destructor and CloseProject from closing an archive that
        // was not opened.
        Mode &= ~ModeZip;
        return false;
      }
    } else {
      // Clears bits 8 to 11, ModeZip and ModeMemory among them, and keeps the low ones: 0x103
      // becomes 0x003.
      Mode &= 0xFF0FF;
    }
    ProjectKind = detected;
    if (Mode & ModeLoad) LoadIndex();
  }

  // The highest number counts, not the number of records: with chapters 1, 2 and 7 the next one
  // becomes 8, so its stored name does not meet an earlier one.
  LastNumber = 0;
  for (const Chapter& c : Chapters) LastNumber = std::max(LastNumber, c.Number);
  return true;
}

bool TextBook::OpenProject(TextBook& made, int mode) {
  // Sharing the same object lets makers that run after the handover still report to the project
  // being written.
  Damage = made.Damage;
  if (!made.InMemory()) {
    made.CloseProject();
    return OpenProject(made.Path, mode);
  }
  if (Mode & ModeZip) archive_.Close();
  Mode = (mode == 0 ? ModeLoad : mode) | ModeMemory;
  Settings.ProjectPath = made.Path;
  Path = made.Path;
  ProjectKind = kNoProject;
  // From here the entries belong to this project, also when the check below returns false.
  // Clearing the source after the move gives it a known, empty state.
  memoryEntries_ = std::move(made.memoryEntries_);
  made.memoryEntries_.clear();
  failureCheck_ = std::move(made.failureCheck_);
  made.failureCheck_ = nullptr;

  const std::vector<std::uint8_t>* index = HeldBytes(kIndexEntryName);
  if (!index || !StartsWithMagic(*index)) return false;
  ProjectKind = kProjectArchive;
  if (Mode & ModeLoad) {
    // The records are read back from the index into the room the made
    // project's list already takes, rather than into fresh memory.
    Chapters = std::move(made.Chapters);
    made.Chapters.clear();
    LoadIndex();
  }
  LastNumber = 0;
  for (const Chapter& c : Chapters) LastNumber = std::max(LastNumber, c.Number);
  return true;
}

bool TextBook::StoreEntry(const std::string& name, const void* data, size_t size) {
  if (!InMemory()) {
    // The index is stored at creation and again by later saves, so the earlier entry is removed to
    // keep the name single.
    const std::int64_t old = archive_.FindEntry(name);
    if (old >= 0) archive_.DeleteEntry(old);
    // The project is temporary: storing saves the time deflate would take.
    return archive_.AddEntry(name, data, size, ZipArchive::Compression::Store);
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return StoreEntry(name, std::vector<std::uint8_t>(bytes, bytes + size));
}

// Each overload handles one case and passes the other on: this one moves the bytes into the map,
// the pointer one writes to the ZIP file. Storing a name again in memory replaces its entry, maker
// included.
bool TextBook::StoreEntry(const std::string& name, std::vector<std::uint8_t>&& bytes) {
  if (!InMemory()) return StoreEntry(name, bytes.data(), bytes.size());
  memoryEntries_[name] = {std::move(bytes), nullptr};
  return true;
}

const std::vector<std::uint8_t>* TextBook::HeldBytes(const std::string& name) const {
  const auto entry = memoryEntries_.find(name);
  if (entry == memoryEntries_.end() || entry->second.Make ||
      entry->second.Bytes.size() > kMaxEntrySize)
    return nullptr;
  return &entry->second.Bytes;
}

std::unique_ptr<EncodedText> TextBook::MemoryEntryText(const MemoryEntry& entry) const {
  std::unique_ptr<EncodedText> text;
  // A maker keeps to the limits of its own reader.
  if (entry.Make) return entry.Make();
  // The limit of 268,435,456 bytes also keeps the size within the 32-bit count passed to Append.
  if (entry.Bytes.size() <= kMaxEntrySize) {
    text = std::make_unique<EncodedText>();
    text->Append(entry.Bytes.data(), static_cast<std::int32_t>(entry.Bytes.size()));
  }
  return text;
}

// Like the archive, entries above kMaxEntrySize are taken as damage.
bool TextBook::FetchEntry(const std::string& name, std::vector<std::uint8_t>& bytes) {
  if (!InMemory()) return archive_.ExtractEntry(archive_.FindEntry(name), bytes, kMaxEntrySize);
  if (const std::vector<std::uint8_t>* held = HeldBytes(name)) {
    bytes = *held;
    return true;
  }
  const auto entry = memoryEntries_.find(name);
  if (entry == memoryEntries_.end()) return false;
  // Reached by an entry with a maker, which runs now, or by one that is too large, for which the
  // text is null.
  const std::unique_ptr<EncodedText> text = MemoryEntryText(entry->second);
  if (!text) return false;
  bytes.assign(text->Data(), text->Data() + text->Size());
  return true;
}

void TextBook::LoadIndex() {
  // Emptied first, so an index that cannot be read leaves no chapters rather than the previous
  // ones.
  Chapters.clear();
  if (ProjectKind != kProjectArchive) {
    ReadProjectIndexFromFile(Path, Settings, Chapters);
  } else if (const std::vector<std::uint8_t>* held =
                 InMemory() ? HeldBytes(kIndexEntryName) : nullptr) {
    ReadProjectIndexFromMemory(*held, Settings, Chapters);
  } else {
    std::vector<std::uint8_t> index;
    if (FetchEntry(kIndexEntryName, index)) ReadProjectIndexFromMemory(index, Settings, Chapters);
  }
}

std::string TextBook::ProjectFolder() const { return ParentPath(Settings.ProjectPath); }

bool TextBook::AddChapter(const EncodedText& content, const std::optional<std::string>& title,
                          int kind, const std::optional<std::string>& extension) {
  std::string ext = extension ? *extension : ExtensionForKind(kind, content);
  if (ext.empty()) ext = ".txt";
  const Chapter& chapter =
      AppendChapter(static_cast<std::uint32_t>(content.Size()),
                    title ? *title : FileTitleOf(content.FileName, kStoredNameSeparators), kind,
                    ext, content.FileName);

  if (ProjectKind == kProjectArchive) {
    StoreEntry(chapter.StoredName, content.Data(), static_cast<size_t>(content.Size()));
  } else {
    const std::string target = ResolveStoredPath(chapter.StoredName);
    CreateDirectoryTree(ParentPath(target));
    content.WriteToFile(target, true);
  }
  return true;
}

bool TextBook::AddChapter(ChapterMaker make, const std::string& title, int kind,
                          const std::string& extension) {
  const std::string ext = extension.empty() ? ".txt" : extension;
  if (!InMemory()) {
    if (const std::unique_ptr<EncodedText> content = make())
      return AddChapter(*content, title, kind, ext);
    // Content that cannot be made is stored as none: the chapter cannot be read.
    AppendChapter(0, title, kind, ext, "");
    return true;
  }
  const Chapter& chapter = AppendChapter(0, title, kind, ext, "");
  memoryEntries_[chapter.StoredName] = {{}, std::move(make)};
  return true;
}

void TextBook::ReserveChapters(std::size_t more) {
  Chapters.reserve(Chapters.size() + more);
  if (InMemory()) memoryEntries_.reserve(memoryEntries_.size() + more);
}

// The returned reference points into Chapters and holds only until the next append, which may move
// the list. Number 7 with .htm gives files\007.htm in an archive; three digits are a minimum, so
// 1000 stays 1000.
const Chapter& TextBook::AppendChapter(std::uint32_t size, const std::string& title, int kind,
                                       const std::string& extension,
                                       const std::string& sourceName) {
  Chapter chapter;
  chapter.Number = ++LastNumber;
  char number[16];
  std::snprintf(number, sizeof number, "%03u", chapter.Number);
  const std::string base = ProjectKind == kProjectArchive
                               ? std::string(kArchiveFolder) + number
                               : AnsiFromUtf8(FileTitleOf(Path)) + "\\" + number;
  chapter.StoredName = base + extension;
  const std::int64_t now = std::time(nullptr);
  chapter.Size = chapter.OriginalSize = size;
  chapter.CreateTime = chapter.ModifyTime = now;
  chapter.ContentKind = static_cast<std::uint8_t>(kind);
  chapter.Title = title;
  chapter.SourceName = sourceName;
  chapter.Caption = chapter.Title;
  chapter.Extension = extension;
  Chapters.push_back(std::move(chapter));
  return Chapters.back();
}

bool TextBook::SaveIndex(const ConversionSettings* settings) {
  if (settings) Settings = *settings;
  if (ProjectKind == kProjectArchive) {
    // The index writer may fill empty fields of Settings, so they change here too. Its result is a
    // temporary, which picks the overload that can move the bytes into memory.
    return StoreEntry(kIndexEntryName, WriteProjectIndexToMemory(Settings, Chapters));
  }
  if (ProjectKind == kProjectFile) return WriteProjectIndexToFile(Path, Settings, Chapters);
  return false;
}

const Chapter* TextBook::ChapterAt(int i) const {
  if (i < 0 || i >= ChapterCount()) return nullptr;
  return &Chapters[static_cast<size_t>(i)];
}

std::unique_ptr<EncodedText> TextBook::OpenChapter(int i) {
  const Chapter* chapter = ChapterAt(i);
  if (!chapter || (ProjectKind != kProjectFile && ProjectKind != kProjectArchive)) return nullptr;

  auto text = std::make_unique<EncodedText>();
  // Tested before the kind of project, because an outside file is read from its own path wherever
  // the other chapters are kept.
  if (chapter->IsOutsideFile()) {
    if (!text->LoadFile(ResolveStoredPath(chapter->OutsidePath), -1, -1)) return nullptr;
  } else if (InMemory()) {
    const auto entry = memoryEntries_.find(chapter->StoredName);
    if (entry == memoryEntries_.end() || !(text = MemoryEntryText(entry->second))) return nullptr;
    text->LoadHeld(-1, -1);
    text->FileName = chapter->StoredName;
  } else if (ProjectKind == kProjectArchive) {
    std::vector<std::uint8_t> bytes;
    if (!FetchEntry(chapter->StoredName, bytes)) return nullptr;
    text->LoadBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), -1, -1);
    text->FileName = chapter->StoredName;
  } else {
    if (!text->LoadFile(ResolveStoredPath(chapter->StoredName), -1, -1)) return nullptr;
  }
  return text;
}

// A text that came back proves i is in range. Erasing drops the bytes or the maker, so a second
// take of the same chapter from memory gives null, while a failed one leaves the entry in place.
std::unique_ptr<EncodedText> TextBook::TakeChapter(int i) {
  std::unique_ptr<EncodedText> text = OpenChapter(i);
  if (InMemory() && text && !Chapters[static_cast<size_t>(i)].IsOutsideFile())
    memoryEntries_.erase(Chapters[static_cast<size_t>(i)].StoredName);
  return text;
}

bool TextBook::CloseProject() {
  if ((Mode & ModeZip) && !InMemory()) return archive_.Close();
  return true;
}

// Paths stored in a chapter are ANSI and use "\\"; "." stands for the
// project's folder and a path from the root is taken as it is.
std::string TextBook::ResolveStoredPath(const std::string& stored) const {
  // Conversion precedes the replacement because in a double-byte code page the second byte of a
  // character may equal the backslash, while in UTF-8 that byte is never part of a longer
  // character.
  std::string path = Utf8FromAnsi(stored);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A stored .\a\1.txt has become ./a/1.txt by now and gives the project folder plus a/1.txt, with
  // no separator added in between.
  if (path.rfind("./", 0) == 0) return ProjectFolder() + path.substr(2);
  if (!path.empty() && path[0] == '/') return path;
  return ProjectFolder() + path;
}

}  // namespace velisto

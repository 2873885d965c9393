// Copying a JAR e-book's chapters into a book, and its JAD descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "book/Book.h"
#include "jar/JarBook.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"
#include "text/CodePages.h"
#include "text/FileNameText.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

constexpr char kDefaultExtension[] = ".txt";
constexpr char kJadVendor[] = "Velisto";

// The extension of the entry's own name (not of a folder), ".txt" without one.
// A value as one line of the descriptor: a line break in it would start an
// attribute of its own.
std::string OneLine(std::string value) {
  // Each CR or LF becomes one space, so a CR LF pair leaves two.
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return value;
}

std::string ChapterExtension(const std::string& entryName) {
  const std::string extension = ExtensionOf(entryName, kStoredNameSeparators);
  return extension.empty() ? kDefaultExtension : extension;
}

}  // namespace

// Layouts whose index gives no title are named after the JAR file.
std::string JarBook::FallbackTitle() const {
  return title_.empty() ? Utf8FromFileName(FileTitleOf(jarPath_)) : title_;
}

bool JarBook::ExtractToBook(Book& book, ReaderProgress* progress) {
  if (progress) progress->Report(ProgressBegin, 0);
  if (progress) progress->Report(ProgressRange, static_cast<int>(chapters_.size()));

  const bool undecoded = ParametersOf(model_).CopyChaptersUndecoded;
  for (size_t i = 0; i < chapters_.size(); ++i) {
    const JarChapterEntry& chapter = chapters_[i];
    std::unique_ptr<EncodedText> content;
    if (undecoded) {
      content = ReadEntry(chapter.EntryName);
    } else if (std::unique_ptr<TextBuffer> text = ReadChapterText(static_cast<int>(i))) {
      content = text->Encode(kKindUtf16LeBom);
    }
    if (tooLarge_) return Fail(kTooLarge);
    // An absent or unreadable entry is damage: the chapter is left out, and
    // its step is still reported.
    if (!content) {
      book.Damage->LeftOut(static_cast<int>(i));
    } else {
      heldBytes_ += static_cast<std::uint64_t>(content->Size());
      if (heldBytes_ > kMaxHeldBytes) {
        tooLarge_ = true;
        return Fail(kTooLarge);
      }
      book.AddChapter(*content, chapter.Title, ChapterExtension(chapter.EntryName));
    }
    if (progress) progress->Report(ProgressStep, static_cast<int>(i));
  }
  if (progress) progress->Report(ProgressEnd, static_cast<int>(chapters_.size()));

  book.SetTitle(FallbackTitle());
  return true;
}

int JarBook::WriteJad() {
  jadTried_ = true;
  if (jarPath_.empty()) return 0;
  const std::string title = OneLine(FallbackTitle());
  std::FILE* jar = std::fopen(jarPath_.c_str(), "rb");
  long size = 0;
  if (jar) {
    std::fseek(jar, 0, SEEK_END);
    size = std::ftell(jar);
    std::fclose(jar);
  }
  const std::string jarName = OneLine(Utf8FromFileName(FileNameOf(jarPath_)));
  TextBuffer jad;
  jad.AppendFormat("MIDlet-1: %s, icon.png, %s\r\n", title.c_str(), readerClass_.c_str());
  jad.AppendFormat("MIDlet-Jar-Size: %ld\r\n", size);
  jad.AppendFormat("MIDlet-Jar-URL: %s\r\n", jarName.c_str());
  jad.AppendFormat("MIDlet-Name: %s\r\n", title.c_str());
  jad.AppendFormat("MIDlet-Vendor: %s\r\n", kJadVendor);
  jad.AppendString("MIDlet-Version: 1.0\r\n");
  jad.AppendString("MicroEdition-Configuration: CLDC-1.0\r\n");
  jad.AppendString("MicroEdition-Profile: MIDP-1.0\r\n");
  std::unique_ptr<EncodedText> encoded = jad.Encode(kKindUtf8);
  if (!encoded) return 0;

  // A file of that name is the user's: never replace it, nor follow a link.
  const std::string path = ParentPath(jarPath_) + FileTitleOf(jarPath_) + ".jad";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  const size_t n = static_cast<size_t>(encoded->Size());
  const ssize_t wrote = write(fd, encoded->Data(), n);
  int error = wrote < 0 ? errno : ENOSPC;
  const bool written = wrote == static_cast<ssize_t>(n);
  const bool closed = close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    unlink(path.c_str());
    errno = error;
    return 0;
  }
  return 1;
}

void JarBook::Close() {
  // The result is dropped here; a caller that wants to report a failure calls WriteJad itself
  // first, and jadTried_ then prevents a second attempt.
  if (writesJad_ && !jadTried_) WriteJad();
  chapters_.clear();
  archive_.reset();
}

}  // namespace velisto

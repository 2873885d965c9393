#include "txt/TxtBookWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/ImageKind.h"
#include "book/TitleText.h"
#include "platform/Charsets.h"
#include "platform/FileSystem.h"
#include "text/CodePages.h"
#include "text/FileNameText.h"
#include "text/TextKind.h"
#include "writer/BookOutput.h"
#include "writer/ChapterText.h"
#include "writer/ChapterWalk.h"
#include "writer/OutputNames.h"
#include "writer/OutputTime.h"

namespace velisto {
namespace {

constexpr char kTxt[] = ".txt";

enum MergeScheme { kNoMerge = 0, kByChapters = 1, kBySize = 2, kAllInOne = 3 };
enum NameWay { kByTitle = 0, kNumberAndTitle = 1, kNumberOnly = 2, kFileNameAndNumber = 3 };

std::string ThreeDigits(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return digits;
}

// The file name of chapter i when every chapter has its own file.
std::string ChapterFileName(const ConversionSettings& s, const Book& book, const Chapter& chapter,
                            int i) {
  const std::string number = ThreeDigits(i + 1);
  switch (s.TextNameWay) {
    case kNumberAndTitle:
      return FileNameWithin(number + "_", SafeFileName(NameText(s, chapter.Title)), kTxt);
    case kNumberOnly:
      return "第" + number + "篇" + kTxt;
    case kFileNameAndNumber:
      return FileNameWithin("", SafeFileName(NameText(s, book.Title())), "_" + number + kTxt);
    default: {
      // Titles cut (by the book, or to fit a name) keep their
      // number, or two cut alike would meet and the later replace the other.
      const std::string mark = "~" + number;
      const std::string title = SafeFileName(NameText(s, chapter.Title));
      if (TitleMayHaveBeenCut(chapter.Title)) return FileNameWithin("", title, mark + kTxt);
      return FileNameWithin("", title, kTxt, mark);
    }
  }
}

// The stored kind of TXT output for a TextFormat.
int OutputKind(const ConversionSettings& s) {
  switch (s.TextFormat) {
    case kTextFormatAnsi:
      return kKindAnsi;
    case kTextFormatUtf8:
      return kKindUtf8;
    default:
      return kKindUtf16LeBom;
  }
}

// Every line break of the text, CR LF or a CR or LF alone, as one LF.
void WithLfBreaks(TextBuffer& text) {
  char* data = text.Data();
  const std::int32_t length = text.Length();
  std::int32_t out = 0;
  for (std::int32_t i = 0; i < length; ++i) {
    if (data[i] == '\r') {
      data[out++] = '\n';
      if (i + 1 < length && data[i + 1] == '\n') ++i;
    } else {
      data[out++] = data[i];
    }
  }
  text.Resize(out);
}

// How the size limit of merging measures texts: as the bytes they take in
// the ANSI output's code page, or in the process's for UNICODE output, as
// UNICODE output has always been measured; UTF-8 output by its own bytes.
class MergeMeasure {
 public:
  MergeMeasure(int kind, int ansiCodePage)
      : codePage_(kind == kKindUtf8   ? kCodePageUtf8
                  : kind == kKindAnsi ? ansiCodePage
                                      : kCodePageAnsi) {}
  std::int64_t Of(std::string_view text) const {
    return static_cast<std::int64_t>(
        codePage_ == kCodePageUtf8 ? text.size() : CodePageByteCount(text, codePage_));
  }
  // The merged file's size so far, measured alike.
  std::int64_t Merged() const { return merged_; }
  void Appended(std::string_view text) { merged_ += Of(text); }
  void Cleared() { merged_ = 0; }

 private:
  int codePage_;
  std::int64_t merged_ = 0;
};

}  // namespace

namespace {

// Writes the chapters of the book into output, which is open.
WriteResult WriteChapters(Book& book, const ConversionSettings& settings, BookOutput& output,
                          const std::function<bool()>& running) {
  const bool lf = settings.TextLineBreak == kLineBreakLf;
  const std::string lineBreak = lf ? "\n" : "\r\n";
  const int kind = OutputKind(settings);
  // A break after each chapter counts two bytes, as in the ANSI code page,
  // or as written in UTF-8.
  const std::int64_t breakSize =
      kind == kKindUtf8 ? static_cast<std::int64_t>(lineBreak.size()) : 2;
  const int ansiCodePage = AnsiOutputCodePage(settings);
  MergeMeasure measure(kind, ansiCodePage);
  const std::string bookTitle = SafeFileName(NameText(settings, book.Title()));
  const int perFile = settings.TextMergeChapter < 1 ? 1 : settings.TextMergeChapter;
  const std::int64_t limit = std::int64_t{settings.TextMergeSize} * 1024;
  // The cover, when asked for and a picture readers can show, goes first.
  std::vector<std::string> warnings;
  if (settings.TextCover == 1 && !book.Cover.empty()) {
    const std::span<const std::uint8_t> cover = book.Cover;
    const ShownPicture picture = CheckShownPicture(cover);
    if (picture.Shown())
      output.EmitEntry("cover" + std::string(ImageExtension(picture.Kind)),
                       {reinterpret_cast<const char*>(cover.data()), cover.size()}, true);
    else
      warnings.push_back(CoverLeftOutWarning(picture.Problem));
  }
  int inFile = 0;
  int seq = 0;
  std::int64_t sized = 0;
  // Merged files are written as their chapters come, never held whole.
  const auto mergedName = [&] {
    return settings.TextMerge == kAllInOne
               ? FileNameWithin("", bookTitle, kTxt)
               : FileNameWithin("", bookTitle, ThreeDigits(seq + 1) + kTxt);
  };

  // A chapter's text as its TXT file holds it.
  const auto withBreaks = [lf](std::unique_ptr<TextBuffer> text) {
    if (text && lf) WithLfBreaks(*text);
    return text;
  };
  const auto prepare = [&settings, withBreaks](std::unique_ptr<EncodedText> content,
                                               const Chapter& c) {
    return withBreaks(PrepareChapterText(std::move(content), settings, &c));
  };
  // A chapter that goes into a file of its own in an archive is prepared
  // (decoded, fixed and mapped) on the output's pool, with its encoding and
  // deflating; merged chapters are measured and joined as they come.
  const bool preparedOnPool = settings.TextMerge == kNoMerge && output.PreparesOnPool();
  ChapterWalk chapters(book, running,
                       preparedOnPool ? ChapterWalk::Prepare() : ChapterWalk::Prepare(prepare));
  while (!output.Failure()) {
    std::optional<ChapterWalk::Taken> taken = chapters.Next();
    if (!taken) break;
    const int i = taken->Index;
    const Chapter& chapter = *taken->Info;
    const bool last = taken->Last;
    std::unique_ptr<TextBuffer>& text = taken->Text;

    // A chapter in the merged file: its title line, its text (up to a 0
    // byte) and a break, each a piece. A merged file never grows past what
    // the book may write.
    const auto append = [&] {
      const std::uint64_t more = text ? chapter.Title.size() + 4 + text->Length() : 2;
      if (!output.Fits(more)) return;
      const auto emit = [&](TextBuffer& piece) {
        // Only merging by size asks how large the merged file has grown.
        if (settings.TextMerge == kBySize)
          measure.Appended(std::string_view(piece.Data(), static_cast<size_t>(piece.Length())));
        output.EmitPiece(mergedName(), piece);
      };
      TextBuffer line;
      if (text) {
        line.AppendString((chapter.Title + lineBreak).c_str());
        emit(line);
        text->Resize(static_cast<std::int32_t>(std::strlen(text->Data())));
        emit(*text);
        text.reset();
        line.Clear();
      }
      line.AppendString(lineBreak.c_str());
      emit(line);
    };
    const auto emitMerged = [&] {
      output.EndPieces(mergedName());
      ++seq;
      measure.Cleared();
    };

    switch (settings.TextMerge) {
      case kNoMerge:
        if (taken->Content) {
          // Held by the function the pool calls, which must be copyable.
          const std::shared_ptr<EncodedText> content = std::move(taken->Content);
          const std::size_t size = static_cast<std::size_t>(content->Size());
          output.EmitPrepared(
              ChapterFileName(settings, book, chapter, i),
              [&settings, withBreaks, content, &chapter] {
                return withBreaks(PrepareChapterText(content, settings, &chapter));
              },
              size);
        } else if (text) {
          output.Emit(ChapterFileName(settings, book, chapter, i), std::move(text));
        }
        break;
      case kByChapters:
        append();
        if (++inFile >= perFile || last) {
          inFile = 0;
          emitMerged();
        }
        break;
      case kBySize: {
        // A chapter that would overflow the current file opens the next one;
        // the last chapter always joins the current file.
        const std::int64_t size = (text ? measure.Of(text->View()) : 0) + breakSize;
        bool over = false;
        if (inFile > 0 && sized + size >= limit) {
          over = true;
          if (last) {
            append();
            sized += size;
          }
        } else {
          append();
          sized += size;
        }
        ++inFile;
        if (over || measure.Merged() >= limit || last) {
          sized = 0;
          inFile = 0;
          emitMerged();
          if (over && !last) {
            append();
            sized = size;
            inFile = 1;
          }
        }
        break;
      }
      case kAllInOne:
        append();
        if (last) output.EndPieces(mergedName());
        break;
      default:
        break;
    }
  }

  switch (chapters.How()) {
    case ChapterWalk::End::Whole:
      // A merged file that the book's last chapters, missing, would have
      // joined still ends.
      if (output.PiecesOpen()) output.EndPieces(mergedName());
      break;
    case ChapterWalk::End::Failed:
      output.Fail(chapters.TakeFailure());
      break;
    case ChapterWalk::End::Going:
    case ChapterWalk::End::Stopped:
      break;
  }
  if (!output.Close())
    return WriteResult::Failed(output.Failure().value_or(OutputFailure("cannot write")));
  // Every chapter was handed on before a stop: the book is whole.
  if (chapters.How() == ChapterWalk::End::Stopped || output.LeftFilesForStop())
    return {WriteResult::End::Stopped, {}};
  WriteResult written{WriteResult::End::Written, {}};
  written.Warnings = std::move(warnings);
  return written;
}

std::string CannotCreate(const std::string& what, const std::string& path, const std::string& why) {
  return "cannot create the " + what + " " + path + ": " + why;
}

// Opens the output for a book: the archive at zipPath, or the folder.
std::optional<BookFailure> OpenOutput(BookOutput& output, bool zip, const std::string& outFolder,
                                      const std::string& zipPath) {
  if (zip) {
    if (!output.OpenArchive(zipPath))
      return OutputFailure(CannotCreate("archive", zipPath, output.ArchiveError()));
  } else if (!CreateDirectoryTree(outFolder)) {
    return OutputFailure(CannotCreate("folder", outFolder, std::strerror(errno)));
  }
  return std::nullopt;
}

// Writes a text book's chapters as TXT files: loose in the staged folder, or
// entries of the staged archive.
WriteResult WriteTxt(const FormatJob& job, bool oneFile) {
  const std::string folder = (oneFile ? job.SaveFolder : job.Staged) + "/";
  BookOutput output(folder, OutputKind(job.Settings), job.Threads, job.Running);
  output.SetAnsiCodePage(AnsiOutputCodePage(job.Settings));
  if (auto failure = OpenOutput(output, oneFile, job.Staged + "/", job.Staged))
    return WriteResult::Failed(std::move(*failure));
  // The same book gives the same archive, as its EPUB and comic archive do.
  if (oneFile) output.SetEntryTime(OutputTime(job.SourcePath));
  return WriteChapters(job.Source, job.Settings, output, job.Running);
}

}  // namespace

WriteResult WriteLooseTxt(const FormatJob& job) { return WriteTxt(job, false); }
WriteResult WriteZippedTxt(const FormatJob& job) { return WriteTxt(job, true); }

}  // namespace velisto

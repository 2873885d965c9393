#include "convert/BookOutputPlace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "book/ImageKind.h"
#include "book/TitleText.h"
#include "convert/BookOutput.h"
#include "fix/FixRuleText.h"
#include "convert/OutputNames.h"
#include "convert/OutputFormats.h"
#include "platform/Staging.h"
#include "platform/ZipArchive.h"
#include "convert/ChapterText.h"
#include "text/CodePages.h"
#include "text/FileNameText.h"
#include "platform/Charsets.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"
#include "text/TextKind.h"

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
      return FileNameWithin(number + "_", SafeFileName(chapter.Title), kTxt);
    case kNumberOnly:
      return "第" + number + "篇" + kTxt;
    case kFileNameAndNumber:
      return FileNameWithin("", SafeFileName(book.Title()), "_" + number + kTxt);
    default: {
      // Titles cut (by the book, or to fit a name) keep their
      // number, or two cut alike would meet and the later replace the other.
      const std::string mark = "~" + number;
      if (TitleMayHaveBeenCut(chapter.Title))
        return FileNameWithin("", SafeFileName(chapter.Title), mark + kTxt);
      return FileNameWithin("", SafeFileName(chapter.Title), kTxt, mark);
    }
  }
}

// The stored kind of TXT output for a TextFormat.
int OutputKind(const ConversionSettings& s) {
  switch (s.TextFormat) {
    case kTextFormatAnsi: return kKindAnsi;
    case kTextFormatUtf8: return kKindUtf8;
    default: return kKindUtf16LeBom;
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

// How the size limit of merging measures texts: as their bytes, except that
// a text held as UTF-8 and going out as UNICODE counts the bytes it would
// take in the ANSI code page, as UNICODE output has always been measured.
class MergeMeasure {
 public:
  explicit MergeMeasure(int kind) : inAnsi_(kind != kKindUtf8 && TextsHeldAsUtf8()) {}
  std::int64_t Of(std::string_view text) const {
    return static_cast<std::int64_t>(inAnsi_ ? AnsiByteCount(text) : text.size());
  }
  // The merged file's size so far, measured alike.
  std::int64_t Merged() const { return merged_; }
  void Appended(std::string_view text) { merged_ += Of(text); }
  void Cleared() { merged_ = 0; }

 private:
  bool inAnsi_;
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
  MergeMeasure measure(kind);
  const int count = book.ChapterCount();
  const std::string bookTitle = SafeFileName(book.Title());
  const int perFile = settings.TextMergeChapter < 1 ? 1 : settings.TextMergeChapter;
  const std::int64_t limit = std::int64_t{settings.TextMergeSize} * 1024;
  // The cover, when asked for and a picture readers can show, goes first.
  if (settings.TextCover == 1) {
    const std::span<const std::uint8_t> cover = book.Cover;
    const ImageKind picture = ImageKindOf(cover);
    if (IsCommonPicture(picture))
      output.EmitEntry("cover" + std::string(ImageExtension(picture)),
                       {reinterpret_cast<const char*>(cover.data()), cover.size()}, true);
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

  bool stopped = false;
  for (int i = 0; i < count; ++i) {
    if (!running()) {
      stopped = true;
      break;
    }
    if (output.Failure()) break;
    const Chapter& chapter = *book.ChapterAt(i);
    std::unique_ptr<EncodedText> content = book.TakeChapter(i);
    const bool last = i == count - 1;
    // A chapter the book's file no longer holds is left out; a merged file
    // that the book's last chapters would have joined still ends.
    if (book.Damage->IsMissing(i)) {
      if (last && output.PiecesOpen()) output.EndPieces(mergedName());
      continue;
    }
    std::unique_ptr<TextBuffer> text;
    if (content) text = PrepareChapterText(std::move(content), settings, &chapter);
    if (text && lf) WithLfBreaks(*text);
    if (std::optional<BookFailure> failure = book.Failure()) {
      output.Fail(std::move(*failure));
      break;
    }

    // A chapter in the merged file: its title line, its text (up to a 0
    // byte) and a break, each a piece. A merged file never grows past what
    // the book may write.
    const auto append = [&] {
      const std::uint64_t more = text ? chapter.Title.size() + 4 + text->Length() : 2;
      if (!output.Fits(more)) return;
      const auto emit = [&](TextBuffer& piece) {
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
        if (text) output.Emit(ChapterFileName(settings, book, chapter, i), *text);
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

  if (!output.Close())
    return WriteResult::Failed(output.Failure().value_or(OutputFailure("cannot write")));
  // Every chapter was handed on before a stop: the book is whole.
  if (stopped || output.LeftFilesForStop()) return {WriteResult::End::Stopped, {}};
  return {WriteResult::End::Written, {}};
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
  BookOutput output(folder, OutputKind(job.Settings), job.Threads > 1, job.Running);
  if (auto failure = OpenOutput(output, oneFile, job.Staged + "/", job.Staged))
    return WriteResult::Failed(std::move(*failure));
  return WriteChapters(job.Source, job.Settings, output, job.Running);
}

}  // namespace

WriteResult WriteLooseTxt(const FormatJob& job) { return WriteTxt(job, false); }
WriteResult WriteZippedTxt(const FormatJob& job) { return WriteTxt(job, true); }

std::string OutputSuffix(const OutputFormat& format, const std::string& sourcePath) {
  return format.Suffix.empty() ? "" : ExtensionOf(sourcePath) + std::string(format.Suffix);
}

namespace {

// The names a book's output may take in saveFolder: its title (ANSI) with
// room for "_99" before the suffix.
OutputCandidates OutputNamesIn(const std::string& saveFolder, const std::string& title,
                               const std::string& suffix) {
  const std::string stem =
      saveFolder + "/" + FileNameWithin("", SafeFileName(title), "_99" + suffix);
  return {stem.substr(0, stem.size() - suffix.size() - 3), suffix};
}

// The title a book's output is named after: the one the user set for every
// book, or the source file's name.
std::string OutputTitle(const ConversionSettings& settings, const std::string& sourcePath) {
  return settings.BookTitle.empty() ? AnsiFromFileName(FileTitleOf(sourcePath))
                                    : settings.BookTitle;
}

// Gives the staged output its name: the chosen one, or, when another run
// took that meanwhile, the next free one. Nothing is ever replaced. False
// when no name could be given (errno tells why).
bool PlaceOutput(const std::string& staged, const OutputCandidates& names, int chosen,
                 const std::function<bool(const std::string&)>& claimedByOthers,
                 std::string& placed) {
  for (int k = chosen; k < OutputCandidates::kMost; ++k) {
    placed = names.At(k);
    if (k != chosen && claimedByOthers(placed)) continue;
    switch (PlaceStaged(staged, placed)) {
      case PlaceResult::Placed: return true;
      case PlaceResult::Taken: continue;
      case PlaceResult::Failed: return false;
    }
  }
  errno = EEXIST;
  return false;
}

// A written book that its reader found damaged: kept with its whole
// chapters, or failed when it has none or damaged books are not wanted.
// chapters: the book's chapters as the writer had them.
void JudgeDamage(const Book& book, int chapters, const WriteContext& context, WriteResult& result) {
  if (result.How != WriteResult::End::Written || !book.Damage->Any()) return;
  BookDamage::Summary damage = book.Damage->Take();
  const bool pictures = book.Kind == BookKind::Pictures;
  const std::size_t units = pictures ? book.Pictures.size() : static_cast<std::size_t>(chapters);
  const std::size_t lost = pictures ? 0 : book.Damage->DamagedInBook();
  if (units <= lost)
    result = WriteResult::Failed(InputFailure(kNoReadableChapter));
  else if (context.NoPartial)
    result = WriteResult::Failed(InputFailure(DamageReason(damage)));
  else
    result.Damage = std::move(damage);
}

}  // namespace

WriteResult BookOutputPlace::Write(const std::string& sourcePath, Book& book,
                             const WriteContext& context) {
  const auto running = [&context] { return !context.Stop.stop_requested(); };
  if (!running()) return {WriteResult::End::Stopped, {}};
  ConversionSettings copy = context.Settings;
  copy.FixRules = ParseFixRuleList(copy.FixRulesText);
  const std::string outputTitle = OutputTitle(copy, sourcePath);
  // The chapters' count before the writing takes them.
  const int chapters = book.ChapterCount();

  // The output's name, chosen now (books written at the same time choose in
  // list order, so they get the names a one-by-one run gives) and taken when
  // the output is whole. A name anything has, even a dangling symlink, is
  // taken.
  OutputClaims* claims = context.Claims;
  if (claims) claims->WaitTurn(context.Order);
  const auto claimed = [claims](const std::string& p) { return claims && claims->IsClaimed(p); };
  const OutputFormat& format = FormatForBook(book, copy);
  const OutputCandidates names =
      OutputNamesIn(context.SaveFolder, outputTitle, OutputSuffix(format, sourcePath));
  const int chosen =
      names.FirstFree([&](const std::string& p) { return EntryExists(p) || claimed(p); });
  if (chosen < 0) {
    if (claims) claims->Pass(context.Order);
    return WriteResult::Failed(
        OutputFailure("every name for it is taken in " + context.SaveFolder));
  }
  const std::string place = names.At(chosen);
  if (claims) {
    claims->Claim(place);
    claims->Pass(context.Order);
  }
  struct Release {
    OutputClaims* Claims;
    const std::string& Place;
    ~Release() {
      if (Claims) Claims->Release(Place);
    }
  } release{claims, place};

  // Written under a staging name beside it, and named only when whole.
  const std::string staged = format.OneFile ? CreateStagedFile(context.SaveFolder)
                                            : CreateStagedFolder(context.SaveFolder);
  if (staged.empty()) {
    return WriteResult::Failed(
        OutputFailure(WithSystemError("cannot write into " + context.SaveFolder)));
  }
  WriteResult result;
  try {
    const FormatJob job{book, copy, sourcePath, context.SaveFolder, staged, running,
                        context.Threads};
    result = format.Write(job);
  } catch (const std::bad_alloc&) {
    result = WriteResult::Failed(InputFailure(kOutOfMemory));
  } catch (const std::exception& error) {
    // Whatever else stopped the writing: the staged output goes all the same.
    result = WriteResult::Failed(OutputFailure(error.what()));
  }
  JudgeDamage(book, chapters, context, result);
  // Only a whole output ever takes a name: a stopped or failed book's goes.
  std::string placed;
  if (result.How == WriteResult::End::Written &&
      !PlaceOutput(staged, names, chosen, claimed, placed))
    result =
        WriteResult::Failed(OutputFailure(WithSystemError("cannot name the output " + placed)));
  if (result.How != WriteResult::End::Written) {
    RemoveStaged(staged);
    result.Output.clear();
    return result;
  }
  result.Output = placed;
  return result;
}

std::string BookOutputPlace::ExistingOutput(const std::string& sourcePath, const WriteContext& context) {
  // The book is not read yet: whether it is a picture book is not known, so
  // a comic archive's name counts too when picture books are converted (a
  // picture book's EPUB is named as a text book's).
  const ConversionSettings& s = context.Settings;
  const std::string title = OutputTitle(s, sourcePath);
  for (const OutputFormat* format : FormatsBeforeReading(s)) {
    const std::string first =
        OutputNamesIn(context.SaveFolder, title, OutputSuffix(*format, sourcePath)).At(0);
    if (EntryExists(first)) return first;
  }
  return "";
}

}  // namespace velisto

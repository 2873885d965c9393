/*
 * Writes one book as TXT files, loose in a folder or packed into a ZIP. WriteProjectAsTxt opens
 * the project as a book of its own, lays the user's text options over it, picks a free output
 * place and hands over to WriteBookAsTxt. That takes the chapters one by one, prepares their text
 * and emits files through BookOutput, directly or gathered in one buffer. Books written side by
 * side share OutputClaims: each chooses its place in turn and holds it until its writing ends.
 */
#include "convert/TxtWriter.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "convert/BookOutput.h"
#include "convert/OutputNames.h"
#include "platform/ZipArchive.h"
#include "text/ChapterText.h"
#include "text/CodePages.h"
#include "text/FileSystem.h"
#include "text/PathNames.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

constexpr char kTxt[] = ".txt";
constexpr char kZip[] = ".zip";
constexpr char kLineBreak[] = "\r\n";

enum MergeScheme { kNoMerge = 0, kByChapters = 1, kBySize = 2, kAllInOne = 3 };
enum NameWay { kByTitle = 0, kNumberAndTitle = 1, kNumberOnly = 2, kFileNameAndNumber = 3 };

std::string ThreeDigits(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return digits;
}

// The file name of chapter i when every chapter has its own file.
std::string ChapterFileName(const ConversionSettings& s, const Chapter& chapter, int i) {
  // Names count chapters from 1: i = 6 gives "007", and i = 999 gives "1000".
  const std::string number = ThreeDigits(i + 1);
  switch (s.TextNameWay) {
    case kNumberAndTitle:
      return FileNameWithin(number + "_", SafeFileName(chapter.Title), kTxt);
    case kNumberOnly:
      return "第" + number + "篇" + kTxt;
    case kFileNameAndNumber:
      return FileNameWithin("", SafeFileName(s.BookFileName), "_" + number + kTxt);
    default:
      return FileNameWithin("", SafeFileName(chapter.Title), kTxt);
  }
}

}  // namespace

bool WriteBookAsTxt(TextBook& book, const std::string& outFolder, const std::string& zipPath,
                    const std::function<bool()>& running, int threads) {
  if (!running()) return false;
  const ConversionSettings settings = book.Settings;
  const int count = book.ChapterCount();
  const int kind = settings.TextFormat != 0 ? kKindUtf16LeBom : kKindAnsi;
  BookOutput output(outFolder, kind, threads > 1, running);
  if (PacksIntoZip(settings)) {
    if (!output.OpenArchive(zipPath)) return false;
  } else {
    CreateDirectoryTree(outFolder);
  }

  const std::string bookTitle = SafeFileName(settings.BookTitle);
  const int perFile = settings.TextMergeChapter < 1 ? 1 : settings.TextMergeChapter;
  // Widened to 64 bits before the multiplication, so a large setting cannot overflow an int.
  const std::int64_t limit = std::int64_t{settings.TextMergeSize} * 1024;
  TextBuffer merged;
  int inFile = 0;
  int seq = 0;
  std::int64_t sized = 0;

  for (int i = 0; i < count; ++i) {
    // Leaves the loop instead of returning, so that output and project are still closed below;
    // text waiting in merged is not emitted.
    if (!running()) break;
    const Chapter& chapter = *book.ChapterAt(i);
    std::unique_ptr<TextBuffer> text;
    if (std::unique_ptr<EncodedText> content = book.TakeChapter(i))
      text = PrepareChapterText(*content, settings, &chapter);
    const bool last = i == count - 1;

    const auto append = [&] {
      // A chapter without text adds just a line break, with no title.
      if (text) {
        merged.AppendString((chapter.Title + kLineBreak).c_str());
        merged.AppendString(text->Data());
      }
      merged.AppendString(kLineBreak);
    };
    const auto emitMerged = [&] {
      output.Emit(FileNameWithin("", bookTitle, ThreeDigits(++seq) + kTxt), merged);
      merged.Clear();
    };

    switch (settings.TextMerge) {
      case kNoMerge:
        // Numbered names follow the chapter's place in the book, so a missing second chapter
        // leaves 001 and 003.
        if (text) output.Emit(ChapterFileName(settings, chapter, i), *text);
        break;
      case kByChapters:
        append();
        // With perFile 3, seven chapters make files of 3, 3 and 1; last flushes the short one.
        if (++inFile >= perFile || last) {
          inFile = 0;
          emitMerged();
        }
        break;
      case kBySize: {
        // A chapter that would overflow the current file opens the next one;
        // the last chapter always joins the current file.
        const std::int64_t size = (text ? text->Length() : 0) + 2;
        bool over = false;
        // With limit 10240 and sized 6000, a chapter of size 5002 makes 11002 and is over: the
        // gathered text goes out first and the chapter starts the next file, or joins it when it
        // is the last. The inFile test lets an empty file take a chapter of any size.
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
        if (over || merged.Length() >= limit || last) {
          sized = 0;
          inFile = 0;
          emitMerged();
          // However large, this chapter is not emitted yet: it is not the last, so a later pass
          // does that.
          if (over && !last) {
            append();
            sized = size;
            inFile = 1;
          }
        }
        break;
      }
      case kAllInOne:
        if (i == 0) merged.Clear();
        append();
        if (last) output.Emit(FileNameWithin("", bookTitle, kTxt), merged);
        break;
      default:
        break;
    }
  }

  const bool written = output.Close();
  book.CloseProject();
  // A stop during the loop gives false even when Close succeeded.
  return written && running();
}

void TxtWriter::WriteProjectAsTxt(const std::string& sourcePath, TextBook& project,
                                  const WriteContext& context) {
  ConversionSettings copy = context.Settings;
  TextBook book(&copy);
  book.OpenProject(project, ModeLoad);
  // The readers store their own defaults for the text options in the project;
  // the user's choice of code pages and fixing is what counts.
  book.Settings.CodePageIn = copy.CodePageIn;
  book.Settings.CodePageOut = copy.CodePageOut;
  book.Settings.FixText = copy.FixText;
  book.Settings.Htm2Txt = copy.Htm2Txt;
  if (copy.BookTitle.empty()) copy.BookTitle = AnsiFromUtf8(FileTitleOf(sourcePath));

  // Books written at the same time choose their places in list order.
  OutputClaims* claims = context.Claims;
  if (claims) claims->WaitTurn(context.Order);
  const auto claimed = [claims](const std::string& p) { return claims && claims->IsClaimed(p); };

  const std::string base = context.SaveFolder + "/";
  std::string outFolder = context.SaveFolder;
  std::string zipPath;
  std::string place;
  if (PacksIntoZip(copy)) {
    const std::string suffix = ExtensionOf(sourcePath) + kZip;
    // Room for "_99" before the suffix.
    const std::string stem =
        base + FileNameWithin("", SafeFileName(copy.BookTitle), "_99" + suffix);
    // For the title "Tale" and suffix ".umd.zip" the stem ends in "Tale_99.umd.zip"; taking off 8
    // + 3 bytes leaves "Tale", short enough for a counter to be added.
    zipPath =
        FreeOutputName(stem.substr(0, stem.size() - suffix.size() - 3), suffix,
                       [&](const std::string& p) { return FileExists(p) == 1 || claimed(p); });
    place = zipPath;
  } else {
    const std::string stem = base + FileNameWithin("", SafeFileName(copy.BookTitle), "_99");
    place = FreeOutputName(stem.substr(0, stem.size() - 3), "", [&](const std::string& p) {
      return DirectoryExists(p) == 1 || claimed(p);
    });
    outFolder = place + "/";
  }
  if (claims) {
    // Claim comes before Pass, so the next book in order finds this place taken even while nothing
    // is on disk yet.
    claims->Claim(place);
    claims->Pass(context.Order);
  }
  WriteBookAsTxt(
      book, outFolder, zipPath, [&context] { return context.Running.load(); }, context.Threads);
  // WriteBookAsTxt returns before its own CloseProject when the run is already stopped or the
  // archive cannot be opened; this call covers both.
  book.CloseProject();
  if (claims) claims->Release(place);
}

}  // namespace velisto

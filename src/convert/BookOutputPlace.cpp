#include "convert/BookOutputPlace.h"

#include <cerrno>
#include <new>
#include <optional>
#include <vector>

#include "fix/FixRuleText.h"
#include "platform/FileSystem.h"
#include "platform/PathNames.h"
#include "platform/Staging.h"
#include "text/ChineseScript.h"
#include "text/FileNameText.h"
#include "writer/ChapterText.h"
#include "writer/OutputFormats.h"
#include "writer/OutputNames.h"

namespace velisto {

std::string OutputSuffix(const OutputFormat& format, const std::string& sourcePath) {
  return format.Suffix.empty() ? "" : ExtensionOf(sourcePath) + std::string(format.Suffix);
}

namespace {

// The names a book's output may take in saveFolder: its title with room for
// "_99" before the suffix.
OutputCandidates OutputNamesIn(const std::string& saveFolder, const std::string& title,
                               const std::string& suffix) {
  const std::string stem =
      saveFolder + "/" + FileNameWithin("", SafeFileName(title), "_99" + suffix);
  return {stem.substr(0, stem.size() - suffix.size() - 3), suffix};
}

// The title a book's output is named after: the one the user set for every
// book, or the source file's name.
std::string OutputTitle(const ConversionSettings& settings, const std::string& sourcePath) {
  return NameText(settings, settings.BookTitle.empty() ? Utf8FromFileName(FileTitleOf(sourcePath))
                                                       : settings.BookTitle);
}

// Maps the book's titles and details between simplified and traditional
// characters as the settings map its chapters; why that cannot be done, or "".
std::string MapTitles(Book& book, const ConversionSettings& settings) {
  const std::optional<ScriptMapping> mapping = ChapterScriptMapping(settings);
  if (!mapping) return "";
  const ScriptConverter& converter = ScriptConverter::For(*mapping);
  if (!converter.Failure().empty()) return converter.Failure();
  converter.ConvertAll(book.TitleTexts());
  return "";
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
      case PlaceResult::Placed:
        return true;
      case PlaceResult::Taken:
        continue;
      case PlaceResult::Failed:
        return false;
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
  // Titles and details are mapped as the chapters will be.
  const std::string mappingFailure = MapTitles(book, copy);

  // The output's name, chosen now (books written at the same time choose in
  // list order, so they get the names a one-by-one run gives) and taken when
  // the output is whole. A name anything has, even a dangling symlink, is
  // taken.
  OutputClaims* claims = context.Claims;
  if (claims) claims->WaitTurn(context.Order);
  const auto claimed = [claims](const std::string& p) { return claims && claims->IsClaimed(p); };
  if (!mappingFailure.empty()) {
    if (claims) claims->Pass(context.Order);
    return WriteResult::Failed(OutputFailure(mappingFailure));
  }
  const OutputFormat* found = FormatForBook(formats_, book, copy);
  if (!found) return WriteResult::Failed(OutputFailure("no output format takes the book"));
  const OutputFormat& format = *found;
  const OutputCandidates names =
      OutputNamesIn(context.SaveFolder, outputTitle, OutputSuffix(format, sourcePath));
  // Replacing takes the first name no book of this run has, whatever is
  // there, so that a run again over the same books gives same-named books
  // the names they had; no book replaces another of its own run.
  const bool replacing = context.ReplaceExisting;
  const int chosen = names.FirstFree(
      [&](const std::string& p) { return claimed(p) || (!replacing && EntryExists(p)); });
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
  // A name the output took stays claimed until the output is whole under it;
  // then the output itself holds it against the run's later books, unless
  // the run replaces outputs, which must tell its own from an earlier run's.
  struct Release {
    OutputClaims* Claims;
    const std::string& Place;
    bool Placed = false;
    ~Release() {
      if (Claims && !Placed) Claims->Release(Place);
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
    const FormatJob job{book,   copy,    sourcePath,     context.SaveFolder,
                        staged, running, context.Threads};
    result = format.Write(job);
  } catch (const std::bad_alloc&) {
    result = WriteResult::Failed(InputFailure(kOutOfMemory));
  } catch (const std::exception& error) {
    // Whatever else stopped the writing: the staged output goes all the same.
    result = WriteResult::Failed(OutputFailure(error.what()));
  }
  JudgeDamage(book, chapters, context, result);
  // Only a whole output ever takes a name: a stopped or failed book's goes.
  std::string placed = place;
  if (result.How == WriteResult::End::Written &&
      !(replacing ? ReplaceWithStaged(staged, place)
                  : PlaceOutput(staged, names, chosen, claimed, placed)))
    result =
        WriteResult::Failed(OutputFailure(WithSystemError("cannot name the output " + placed)));
  if (result.How != WriteResult::End::Written) {
    RemoveStaged(staged);
    result.Output.clear();
    return result;
  }
  release.Placed = context.ReplaceExisting;
  if (claims && context.ReplaceExisting && placed != place) claims->Claim(placed);
  result.Output = placed;
  return result;
}

std::string BookOutputPlace::ExistingOutput(const std::string& sourcePath,
                                            const WriteContext& context) {
  // The book is not read yet: whether it is a picture book is not known, so
  // a comic archive's name counts too when picture books are converted (a
  // picture book's EPUB is named as a text book's).
  const ConversionSettings& s = context.Settings;
  const std::string title = OutputTitle(s, sourcePath);
  for (const OutputFormat* format : FormatsBeforeReading(formats_, s)) {
    const std::string first =
        OutputNamesIn(context.SaveFolder, title, OutputSuffix(*format, sourcePath)).At(0);
    if (EntryExists(first)) return first;
  }
  return "";
}

int BookOutputPlace::ThreadsHeldBack(const ConversionSettings& settings) const {
  const OutputFormat* format = TextBookFormat(formats_, settings);
  return format ? format->ThreadsHeldBack : 0;
}

}  // namespace velisto

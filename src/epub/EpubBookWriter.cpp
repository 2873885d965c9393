/*
 * Turns a book into an EPUB archive. The metadata is gathered first, since both kinds of book need
 * it; picture books then go to their own writer, and other books are written here chapter by
 * chapter. Each chapter passes from the walk to the EPUB writer, whose entries reach one shared
 * archive output through sinks. The book counts as written only after the walk has ended normally
 * and both the EPUB and the archive have been closed off without failure.
 */
#include "epub/EpubBookWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "epub/BookIdentifier.h"
#include "epub/EpubWriter.h"
#include "epub/PictureEpubWriter.h"
#include "text/TextKind.h"
#include "writer/BookOutput.h"
#include "writer/ChapterText.h"
#include "writer/ChapterWalk.h"
#include "writer/OutputTime.h"

namespace velisto {

EpubMetadata EpubMetadataOf(const Book& book, const ConversionSettings& settings,
                            const std::string& sourcePath) {
  EpubMetadata meta;
  meta.Title = book.Title();
  meta.Creator = book.Details.Author;
  meta.Publisher = book.Details.Publisher;
  meta.Date = book.Details.Date;
  // Without a mapping, the book's own language, as its titles show it.
  std::string sample = book.Title();
  for (int i = 0; i < book.ChapterCount(); ++i) sample += book.ChapterAt(i)->Title;
  meta.Language = LanguageTag(settings, sample);
  // Empty when the source cannot be read to its end; WriteBookAsEpub checks for that before it
  // creates the archive.
  meta.Identifier = BookIdentifierOf(sourcePath);
  meta.Vertical = settings.EpubWriting == kWritingVertical;
  meta.Modified = OutputTime(sourcePath);
  return meta;
}

WriteResult WriteBookAsEpub(Book& book, const ConversionSettings& settings, const std::string& path,
                            const EpubMetadata& meta, const std::function<bool()>& running,
                            int threads) {
  if (meta.Identifier.empty())
    return WriteResult::Failed(InputFailure(WithSystemError("cannot read the book again")));

  // The entries are compressed and written as for a ZIP of TXT files, on
  // the book's pool when it has threads for one, at the effort every EPUB's
  // entries get.
  BookOutput output("", kKindUtf8, threads, [] { return true; });
  if (!output.OpenArchive(path, EpubWriter::kDeflateEffort))
    return WriteResult::Failed(
        OutputFailure("cannot create the book " + path + ": " + output.ArchiveError()));
  // The same time goes into the package document as its modified date, so neither depends on when
  // the conversion runs.
  output.SetEntryTime(meta.Modified);
  EpubWriter epub;
  const auto sink = [&output](std::string_view name, std::string_view bytes, bool stored) {
    output.EmitEntry(std::string(name), bytes, stored);
    return !output.Failure();
  };
  // Closes the archive before looking for its failure, and prefers that failure to the message
  // given here. Callers that have just recorded one with Fail therefore pass an empty text.
  const auto failed = [&](const std::string& what) {
    output.Close();
    return WriteResult::Failed(output.Failure().value_or(OutputFailure(what + epub.ErrorText())));
  };
  if (!epub.Begin(sink, meta, book.Cover)) return failed("cannot begin the book: ");
  WriteResult result{WriteResult::End::Written, {}};
  if (!epub.CoverLeftOut().empty())
    result.Warnings.push_back(CoverLeftOutWarning(epub.CoverLeftOut()));
  // Chapter documents are made on the pool too.
  if (threads > 1)
    epub.SetDocumentSink(
        [&output](std::string_view name, std::function<std::string()> make, std::size_t size) {
          output.EmitMade(std::string(name), std::move(make), size);
          return !output.Failure();
        });

  std::uint64_t written = 0;
  ChapterWalk chapters(book, running,
                       [&settings](std::unique_ptr<EncodedText> content, const Chapter& c) {
                         return PrepareChapterText(std::move(content), settings, &c);
                       });
  while (std::optional<ChapterWalk::Taken> taken = chapters.Next()) {
    const Chapter& chapter = *taken->Info;
    std::unique_ptr<TextBuffer>& text = taken->Text;
    // Counted before the text is moved away below; a chapter without text adds only its title's
    // length. The chapter that takes the sum past the limit is not added.
    written += chapter.Title.size() + (text ? static_cast<std::uint64_t>(text->Length()) : 0);
    if (written > kMaxBookOutput) {
      output.Fail(InputFailure(kTooLarge));
      return failed("");
    }
    if (!epub.AddChapterTakingText(chapter.Title,
                                   std::shared_ptr<const TextBuffer>(std::move(text))))
      return failed("cannot write a chapter: ");
  }
  // The loop above ends the same way for a finished, failed or stopped walk, so both other ends
  // must be ruled out before Finish.
  if (chapters.How() == ChapterWalk::End::Failed) {
    output.Fail(chapters.TakeFailure());
    return failed("");
  }
  // A book stopped before its last chapter is not finished at all.
  if (chapters.How() == ChapterWalk::End::Stopped) {
    output.Close();
    return {WriteResult::End::Stopped, {}};
  }
  if (!epub.Finish()) return failed("cannot finish the book: ");
  // Close can still fail after Finish has succeeded, so its result decides whether the book, with
  // any cover warning, is reported as written.
  if (!output.Close())
    return WriteResult::Failed(output.Failure().value_or(OutputFailure("cannot write " + path)));
  return result;
}

WriteResult WriteEpub(const FormatJob& job) {
  const EpubMetadata meta = EpubMetadataOf(job.Source, job.Settings, job.SourcePath);
  if (job.Source.Kind == BookKind::Pictures)
    return WritePicturesAsEpub(job.Source, job.Staged, meta, job.Running);
  return WriteBookAsEpub(job.Source, job.Settings, job.Staged, meta, job.Running, job.Threads);
}

}  // namespace velisto

/*
 * Builds an EPUB from a text book, chapter by chapter. EpubMetadataOf gathers the title, details,
 * language and source file's identity first, and WriteBookAsEpub takes the result. It begins the
 * output, then takes, prepares and adds each chapter in order before finishing. The first failure
 * ends the work with its cause, either input or output.
 */
#include "convert/EpubBookWriter.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "convert/ChapterText.h"
#include "epub/BookIdentifier.h"
#include "epub/EpubWriter.h"

namespace velisto {

EpubMetadata EpubMetadataOf(const TextBook& book, const BookDetails& details,
                            const std::string& sourcePath) {
  EpubMetadata meta;
  meta.Title = book.Settings.BookTitle;
  meta.Creator = details.Author;
  meta.Publisher = details.Publisher;
  meta.Date = details.Date;
  meta.Language = MapsToTraditional(book.Settings) ? "zh-TW" : "zh-CN";
  meta.Identifier = BookIdentifierOf(sourcePath);
  struct stat status {};
  // When stat fails, Modified keeps its default and the book is still made.
  if (stat(sourcePath.c_str(), &status) == 0) meta.Modified = status.st_mtime;
  return meta;
}

WriteResult WriteBookAsEpub(TextBook& book, const std::string& path, const EpubMetadata& meta,
                            const std::function<bool()>& running) {
  const ConversionSettings settings = book.Settings;
  const Picture& cover = settings.CoverPicture;
  const std::span<const std::uint8_t> coverBytes =
      cover.HasData() ? std::span(cover.Data(), static_cast<size_t>(cover.Size))
                      : std::span<const std::uint8_t>();
  EpubWriter epub;
  // Checked before Begin, so an unidentified source starts no output.
  if (meta.Identifier.empty())
    return WriteResult::Failed(InputFailure(WithSystemError("cannot read the book again")));
  if (!epub.Begin(path, meta, coverBytes))
    return WriteResult::Failed(OutputFailure("cannot create the book " + path + ": " + epub.ErrorText()));

  std::uint64_t written = 0;
  for (int i = 0; i < book.ChapterCount() && running(); ++i) {
    const Chapter& chapter = *book.ChapterAt(i);
    std::unique_ptr<TextBuffer> text;
    // A chapter without content still goes in, with its title and empty text.
    if (std::unique_ptr<EncodedText> content = book.TakeChapter(i))
      text = PrepareChapterText(std::move(content), settings, &chapter);
    // Asked after the take, so a failure the book recorded there is not written as an empty
    // chapter.
    if (std::optional<BookFailure> failure = book.Failure()) return WriteResult::Failed(std::move(*failure));
    written += chapter.Title.size() + (text ? static_cast<std::uint64_t>(text->Length()) : 0);
    // Tested before adding, so the chapter that crosses the limit is never written.
    if (written > kMaxBookOutput) return WriteResult::Failed(InputFailure(kTooLarge));
    if (!epub.AddChapter(chapter.Title, text ? text->View() : std::string_view()))
      return WriteResult::Failed(OutputFailure("cannot write " + path + ": " + epub.ErrorText()));
  }
  // Also reached after a stop, with the chapters added so far.
  if (!epub.Finish())
    return WriteResult::Failed(OutputFailure("cannot write " + path + ": " + epub.ErrorText()));
  return {running() ? WriteResult::End::Written : WriteResult::End::Stopped, {}};
}

}  // namespace velisto

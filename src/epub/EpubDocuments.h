#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "book/ImageKind.h"
#include "epub/EpubMetadata.h"

namespace velisto {

// The files of an EPUB as this writer lays them out, and the documents that
// name them. Entry names are ASCII; a document's texts are UTF-8, escaped
// here (see AppendXmlText). The metadata given is taken as checked:
// Language a tag, Identifier and Title not blank.

inline constexpr std::string_view kEpubMediaType = "application/epub+zip";
inline constexpr std::string_view kMimetypeEntry = "mimetype";
inline constexpr std::string_view kContainerEntry = "META-INF/container.xml";
inline constexpr std::string_view kPackageEntry = "OEBPS/content.opf";
inline constexpr std::string_view kNavEntry = "OEBPS/nav.xhtml";
inline constexpr std::string_view kNcxEntry = "OEBPS/toc.ncx";
inline constexpr std::string_view kStyleEntry = "OEBPS/style.css";
inline constexpr std::string_view kCoverPageEntry = "OEBPS/text/cover.xhtml";

// Which way a book of text is written.
enum class Writing { Horizontal, Vertical };
inline Writing WritingOf(const EpubMetadata& meta) {
  return meta.Vertical && !meta.FixedLayout ? Writing::Vertical : Writing::Horizontal;
}

// What a book's reading order holds after its cover: chapters of text, or
// pages that each show one picture at its own size (a fixed-layout book).
enum class BookForm { Text, Pictures };

// "OEBPS/images/cover.png" and the like.
std::string CoverImageEntry(ImageKind kind);
// Chapters count from 1: "OEBPS/text/c0001.xhtml".
std::string ChapterEntry(std::size_t number);
// Picture pages count from 1: "OEBPS/text/p0001.xhtml" shows
// "OEBPS/images/p0001.png" (the extension by the picture's kind).
std::string PicturePageEntry(std::size_t number);
std::string PictureEntry(std::size_t number, ImageKind kind);
// The document of the reading order's item number (from 1) after the cover.
std::string ContentEntry(BookForm form, std::size_t number);

std::string ContainerDocument();
// The style sheet of a book of text: every paragraph indented by 2em;
// written vertically, the whole book, cover and navigation too, in columns
// from right to left.
std::string StyleSheet(Writing writing);
// The style sheet of a picture book: each page shows its picture edge to edge.
std::string PictureStyleSheet();
// The page that shows the cover picture.
std::string CoverPage(const EpubMetadata& meta, ImageKind cover);
// One chapter: title as its title and heading, then the text's paragraphs
// as ChapterParagraphs lays them out, a U+2028 within one as a <br/>.
// Written vertically, heading and paragraphs take UprightPunctuation.
std::string ChapterDocument(std::string_view language, std::string_view title,
                            std::string_view text, Writing writing = Writing::Horizontal);
// A fixed-layout page of size pixels (its viewport) titled title, showing
// the picture at pictureEntry as large as the page, title its alternative text.
std::string PicturePage(std::string_view language, std::string_view title,
                        std::string_view pictureEntry, PictureSize size);
// The navigation document and the NCX, listing the chapters or pages in
// order under these titles; a book's chapters nest under their volumes as
// NavigationOf finds them.
std::string NavDocument(const EpubMetadata& meta, BookForm form,
                        const std::vector<std::string>& titles);
std::string NcxDocument(const EpubMetadata& meta, BookForm form,
                        const std::vector<std::string>& titles);
// The package document of a book with chapters 1 to chapterCount and a
// cover picture of that kind (None: without one).
std::string PackageDocument(const EpubMetadata& meta, ImageKind cover, std::size_t chapterCount);
// The package document of a fixed-layout book of picture pages, whose
// pictures are of the kinds given in page order, and a cover picture of that
// kind (None: without one).
std::string PicturePackageDocument(const EpubMetadata& meta, ImageKind cover,
                                   const std::vector<ImageKind>& pictures);

}  // namespace velisto

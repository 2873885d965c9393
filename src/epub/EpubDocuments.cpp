#include "epub/EpubDocuments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "epub/ChapterParagraphs.h"
#include "epub/EpubDates.h"
#include "epub/VerticalText.h"
#include "epub/VolumeTitles.h"
#include "epub/XmlText.h"

namespace velisto {
namespace {

// InPackage cuts this prefix off by its length alone, without comparing it. Only names that start
// with it may be passed there: "OEBPS/text/c0001.xhtml" becomes "text/c0001.xhtml", while
// "mimetype" would be cut to nonsense.
constexpr std::string_view kPackageFolder = "OEBPS/";
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kCoverImageId = "cover-image";
constexpr std::string_view kCoverPageId = "cover";
constexpr std::string_view kNcxId = "ncx";

// An entry's name as the package document and the navigation document, which
// lie in the package folder, refer to it.
std::string_view InPackage(std::string_view entry) { return entry.substr(kPackageFolder.size()); }

// The same from a document in the package folder's "text/".
std::string FromTextFolder(std::string_view entry) { return "../" + std::string(InPackage(entry)); }

// "c0001" for chapters, "p0001" for picture pages: the item's id and its
// entry's name.
std::string NumberedId(char letter, std::size_t number) {
  // The four digits are a minimum width, not a limit: 7 gives "c0007" and 12345 gives "c12345", so
  // ids stay unique in long books.
  char id[32];
  std::snprintf(id, sizeof id, "%c%04zu", letter, number);
  return id;
}

std::string ChapterId(std::size_t number) { return NumberedId('c', number); }
std::string PageId(std::size_t number) { return NumberedId('p', number); }
// A picture and the page showing it are separate manifest items and need different ids:
// "p0001-image" and "p0001". Their entries can share the name "p0001" because folder and extension
// differ.
std::string PictureId(std::size_t number) { return PageId(number) + "-image"; }

// "name=\"value\"" with the value escaped, after a space.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendXmlText(out, value);
  out += '"';
}

// <tag attributes>text</tag> and a line break: the text escaped, the
// attributes (our own, each after a space) as they are.
void AppendElement(std::string& out, std::string_view tag, std::string_view text,
                   std::string_view attributes = {}) {
  out += '<';
  out += tag;
  out += attributes;
  out += '>';
  AppendXmlText(out, text);
  out += "</";
  out += tag;
  out += ">\n";
}

// Only the navigation document uses an epub: attribute (epub:type), and XML needs the prefix
// declared before it is used.
enum class EpubNamespace { Without, With };

// An XHTML document's start up to its opened body. A fixed-layout page
// gives its viewport, and its body is of the class the picture style sheet
// lays out.
void BeginXhtml(std::string& out, std::string_view language, std::string_view title,
                std::string_view styleHref, EpubNamespace epub = EpubNamespace::Without,
                std::optional<PictureSize> viewport = std::nullopt) {
  out += kXmlDeclaration;
  out += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"";
  if (epub == EpubNamespace::With) out += " xmlns:epub=\"http://www.idpf.org/2007/ops\"";
  AppendAttribute(out, "xml:lang", language);
  AppendAttribute(out, "lang", language);
  out += ">\n<head>\n";
  AppendElement(out, "title", title);
  // A picture of 800 by 1200 pixels gives content="width=800, height=1200". The presence of
  // viewport also chooses the body's class below, which the rules in PictureStyleSheet depend on.
  if (viewport) {
    out += "<meta name=\"viewport\"";
    AppendAttribute(out, "content",
                    "width=" + std::to_string(viewport->Width) +
                        ", height=" + std::to_string(viewport->Height));
    out += "/>\n";
  }
  out += "<link rel=\"stylesheet\" type=\"text/css\"";
  AppendAttribute(out, "href", styleHref);
  out += viewport ? "/>\n</head>\n<body class=\"picture\">\n" : "/>\n</head>\n<body>\n";
}

// Closes the body and html elements that BeginXhtml leaves open; each document started there has
// to end with it to be well-formed.
constexpr std::string_view kEndXhtml = "</body>\n</html>\n";

void AppendManifestItem(std::string& out, std::string_view id, std::string_view href,
                        std::string_view mediaType, std::string_view properties = {}) {
  out += "<item";
  AppendAttribute(out, "id", id);
  AppendAttribute(out, "href", href);
  AppendAttribute(out, "media-type", mediaType);
  // Without properties the attribute is left out altogether, not written empty.
  if (!properties.empty()) AppendAttribute(out, "properties", properties);
  out += "/>\n";
}

}  // namespace

std::string CoverImageEntry(ImageKind kind) {
  return std::string(kPackageFolder) + "images/cover" + std::string(ImageExtension(kind));
}

std::string ChapterEntry(std::size_t number) {
  return std::string(kPackageFolder) + "text/" + ChapterId(number) + ".xhtml";
}

std::string PicturePageEntry(std::size_t number) {
  return std::string(kPackageFolder) + "text/" + PageId(number) + ".xhtml";
}

std::string PictureEntry(std::size_t number, ImageKind kind) {
  return std::string(kPackageFolder) + "images/" + PageId(number) +
         std::string(ImageExtension(kind));
}

// The navigation document and the NCX take their links from here, the package documents call the
// two functions directly. A new form therefore needs a case here and matching manifest items.
std::string ContentEntry(BookForm form, std::size_t number) {
  return form == BookForm::Text ? ChapterEntry(number) : PicturePageEntry(number);
}

// Readers look for this document at a fixed place and learn from it where the package document is.
// The path is counted from the archive's root, so kPackageEntry goes in whole, not cut by
// InPackage.
std::string ContainerDocument() {
  std::string out(kXmlDeclaration);
  out +=
      "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
      "<rootfiles>\n<rootfile";
  AppendAttribute(out, "full-path", kPackageEntry);
  out += " media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n";
  return out;
}

std::string StyleSheet(Writing writing) {
  // Only layout: the reader's own font and size stay in charge.
  if (writing == Writing::Horizontal)
    return "p {\n  text-indent: 2em;\n  margin: 0.3em 0;\n}\n"
           "h2 {\n  text-align: center;\n  margin: 1em 0;\n}\n"
           "div.cover {\n  text-align: center;\n}\n"
           "div.cover img {\n  max-width: 100%;\n  max-height: 100%;\n}\n";
  // Columns from right to left: the prefixed property for the readers of
  // EPUB 3.0 (Readium, Apple Books, ADE), the standard one for the rest.
  // Between paragraphs, columns, lies the space left and right of each.
  return "html {\n  -epub-writing-mode: vertical-rl;\n  -webkit-writing-mode: vertical-rl;\n"
         "  writing-mode: vertical-rl;\n}\n"
         "p {\n  text-indent: 2em;\n  margin: 0 0.3em;\n}\n"
         "h2 {\n  text-align: center;\n  margin: 0 1em;\n}\n"
         "div.cover {\n  text-align: center;\n}\n"
         "div.cover img {\n  max-width: 100%;\n  max-height: 100%;\n}\n";
}

std::string PictureStyleSheet() {
  // The page is the picture's size (its viewport), so filling the page
  // shows the picture as it is; contain keeps its shape where a reader
  // scales the page anyway.
  return "html, body.picture {\n  margin: 0;\n  padding: 0;\n  height: 100%;\n}\n"
         "body.picture {\n  width: 100%;\n  overflow: hidden;\n}\n"
         "body.picture img {\n  display: block;\n  width: 100%;\n  height: 100%;\n"
         "  object-fit: contain;\n}\n";
}

std::string PicturePage(std::string_view language, std::string_view title,
                        std::string_view pictureEntry, PictureSize size) {
  // The page lies in "text/", so both the style sheet and the picture are reached through "../".
  // The size goes into the viewport and again into the img element, and the two must stay equal
  // for the picture to fill its page.
  std::string out;
  BeginXhtml(out, language, title, FromTextFolder(kStyleEntry), EpubNamespace::Without, size);
  out += "<img";
  AppendAttribute(out, "src", FromTextFolder(pictureEntry));
  AppendAttribute(out, "alt", title);
  AppendAttribute(out, "width", std::to_string(size.Width));
  AppendAttribute(out, "height", std::to_string(size.Height));
  out += "/>\n";
  out += kEndXhtml;
  return out;
}

std::string CoverPage(const EpubMetadata& meta, ImageKind cover) {
  std::string out;
  BeginXhtml(out, meta.Language, meta.Title, FromTextFolder(kStyleEntry));
  out += "<div class=\"cover\"><img";
  AppendAttribute(out, "src", FromTextFolder(CoverImageEntry(cover)));
  AppendAttribute(out, "alt", meta.Title);
  out += "/></div>\n";
  out += kEndXhtml;
  return out;
}

std::string ChapterDocument(std::string_view language, std::string_view title,
                            std::string_view text, Writing writing) {
  const bool vertical = writing == Writing::Vertical;
  const auto appendText = [vertical](std::string& to, std::string_view piece) {
    if (vertical)
      AppendXmlText(to, UprightPunctuation(piece));
    else
      AppendXmlText(to, piece);
  };
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 512);
  BeginXhtml(out, language, title, FromTextFolder(kStyleEntry));
  out += "<h2>";
  appendText(out, title);
  out += "</h2>\n";
  ChapterParagraphs paragraphs(title, text);
  std::vector<std::string_view> lines;
  while (paragraphs.Next(lines)) {
    out += "<p>";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += "<br/>";
      appendText(out, lines[i]);
    }
    out += "</p>\n";
  }
  out += kEndXhtml;
  return out;
}

namespace {

// The entries of a book's navigation: a book of text nests its chapters
// under their volumes; picture pages stay flat.
std::vector<NavigationEntry> EntriesOf(BookForm form, const std::vector<std::string>& titles) {
  if (form == BookForm::Text) return NavigationOf(titles);
  std::vector<NavigationEntry> entries;
  for (std::size_t i = 0; i < titles.size(); ++i) entries.push_back({titles[i], i + 1, {}});
  return entries;
}

void AppendNavItems(std::string& out, BookForm form, const std::vector<NavigationEntry>& entries) {
  out += "<ol>\n";
  for (const NavigationEntry& entry : entries) {
    out += "<li><a";
    AppendAttribute(out, "href", InPackage(ContentEntry(form, entry.Chapter)));
    out += '>';
    AppendXmlText(out, entry.Label);
    out += "</a>";
    if (!entry.Chapters.empty()) {
      out += '\n';
      AppendNavItems(out, form, entry.Chapters);
    }
    out += "</li>\n";
  }
  out += "</ol>\n";
}

// navPoints in document order; each takes its chapter's number as its play
// order, so a volume shares its first chapter's, the place both lead to.
void AppendNavPoints(std::string& out, BookForm form, const std::vector<NavigationEntry>& entries,
                     std::size_t& volumes) {
  for (const NavigationEntry& entry : entries) {
    const std::string order = std::to_string(entry.Chapter);
    out += "<navPoint";
    AppendAttribute(out, "id",
                    entry.Chapters.empty() ? "nav-" + order : "vol-" + std::to_string(++volumes));
    AppendAttribute(out, "playOrder", order);
    out += "><navLabel><text>";
    AppendXmlText(out, entry.Label);
    out += "</text></navLabel><content";
    AppendAttribute(out, "src", InPackage(ContentEntry(form, entry.Chapter)));
    out += "/>";
    if (!entry.Chapters.empty()) {
      out += '\n';
      AppendNavPoints(out, form, entry.Chapters, volumes);
    }
    out += "</navPoint>\n";
  }
}

}  // namespace

std::string NavDocument(const EpubMetadata& meta, BookForm form,
                        const std::vector<std::string>& titles) {
  std::string out;
  BeginXhtml(out, meta.Language, meta.Title, InPackage(kStyleEntry), EpubNamespace::With);
  out += "<nav epub:type=\"toc\" id=\"toc\">\n";
  AppendElement(out, "h1", meta.Title);
  AppendNavItems(out, form, EntriesOf(form, titles));
  out += "</nav>\n";
  out += kEndXhtml;
  return out;
}

std::string NcxDocument(const EpubMetadata& meta, BookForm form,
                        const std::vector<std::string>& titles) {
  const std::vector<NavigationEntry> entries = EntriesOf(form, titles);
  const bool nested = std::any_of(entries.begin(), entries.end(),
                                  [](const NavigationEntry& e) { return !e.Chapters.empty(); });
  std::string out(kXmlDeclaration);
  out += "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"";
  AppendAttribute(out, "xml:lang", meta.Language);
  out += ">\n<head>\n<meta name=\"dtb:uid\"";
  AppendAttribute(out, "content", meta.Identifier);
  out += "/>\n<meta name=\"dtb:depth\"";
  AppendAttribute(out, "content", nested ? "2" : "1");
  out +=
      "/>\n"
      "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
      "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n";
  out += "<docTitle><text>";
  AppendXmlText(out, meta.Title);
  out += "</text></docTitle>\n<navMap>\n";
  std::size_t volumes = 0;
  AppendNavPoints(out, form, entries, volumes);
  out += "</navMap>\n</ncx>\n";
  return out;
}

namespace {

// The package document up to the manifest's items after the cover's.
void BeginPackage(std::string& out, const EpubMetadata& meta, ImageKind cover, BookForm form) {
  // Leaves the manifest element open: the caller appends its own items and then has to call
  // EndPackage, with the same cover, to close it and write the spine.
  const bool hasCover = cover != ImageKind::None;
  out += kXmlDeclaration;
  out +=
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
      "unique-identifier=\"book-id\"";
  AppendAttribute(out, "xml:lang", meta.Language);
  out += ">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
  // The id must be the one named by unique-identifier on the package element; that is how a reader
  // knows which identifier is the book's own.
  AppendElement(out, "dc:identifier", meta.Identifier, " id=\"book-id\"");
  AppendElement(out, "dc:title", meta.Title);
  AppendElement(out, "dc:language", meta.Language);
  if (!IsBlankText(meta.Creator)) {
    // The id is the target of the "#creator" refinement on the next line, so the two are written
    // together or not at all.
    AppendElement(out, "dc:creator", meta.Creator, " id=\"creator\"");
    out += "<meta refines=\"#creator\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n";
  }
  if (!IsBlankText(meta.Publisher)) AppendElement(out, "dc:publisher", meta.Publisher);
  // A date such as "2007年" gives an empty string from W3cDateOf, and the element is then left out.
  if (const std::string date = W3cDateOf(meta.Date); !date.empty())
    AppendElement(out, "dc:date", date);
  // EPUB 3 demands this element in exactly this form, seconds and "Z" included. It is written even
  // when Modified is 0, as 1970-01-01T00:00:00Z.
  AppendElement(out, "meta", UtcTimestamp(meta.Modified), " property=\"dcterms:modified\"");
  // "rendition:" is one of the package's reserved prefixes, so it is not
  // declared.
  if (form == BookForm::Pictures)
    AppendElement(out, "meta", "pre-paginated", " property=\"rendition:layout\"");
  // For EPUB 2 readers, which do not know the manifest's cover-image property.
  if (hasCover) {
    out += "<meta name=\"cover\"";
    AppendAttribute(out, "content", kCoverImageId);
    out += "/>\n";
  }
  out += "</metadata>\n<manifest>\n";
  // The "nav" property, not the id or the file name, tells an EPUB 3 reader which item is the
  // navigation document.
  AppendManifestItem(out, "nav", InPackage(kNavEntry), "application/xhtml+xml", "nav");
  AppendManifestItem(out, kNcxId, InPackage(kNcxEntry), "application/x-dtbncx+xml");
  AppendManifestItem(out, "style", InPackage(kStyleEntry), "text/css");
  if (hasCover) {
    AppendManifestItem(out, kCoverImageId, InPackage(CoverImageEntry(cover)), ImageMediaType(cover),
                       "cover-image");
    AppendManifestItem(out, kCoverPageId, InPackage(kCoverPageEntry), "application/xhtml+xml");
  }
}

// The manifest's end, and the spine: the cover page when there is one,
// then the documents of these ids.
void EndPackage(std::string& out, ImageKind cover, const std::vector<std::string>& spineIds,
                Writing writing = Writing::Horizontal) {
  out += "</manifest>\n<spine";
  AppendAttribute(out, "toc", kNcxId);
  // Columns from right to left turn their pages to the left.
  if (writing == Writing::Vertical) AppendAttribute(out, "page-progression-direction", "rtl");
  out += ">\n";
  const auto appendItemRef = [&out](std::string_view id) {
    out += "<itemref";
    AppendAttribute(out, "idref", id);
    out += "/>\n";
  };
  if (cover != ImageKind::None) appendItemRef(kCoverPageId);
  for (const std::string& id : spineIds) appendItemRef(id);
  out += "</spine>\n</package>\n";
}

}  // namespace

std::string PackageDocument(const EpubMetadata& meta, ImageKind cover, std::size_t chapterCount) {
  std::string out;
  BeginPackage(out, meta, cover, BookForm::Text);
  std::vector<std::string> spine;
  for (std::size_t i = 1; i <= chapterCount; ++i) {
    spine.push_back(ChapterId(i));
    AppendManifestItem(out, spine.back(), InPackage(ChapterEntry(i)), "application/xhtml+xml");
  }
  EndPackage(out, cover, spine, WritingOf(meta));
  return out;
}

std::string PicturePackageDocument(const EpubMetadata& meta, ImageKind cover,
                                   const std::vector<ImageKind>& pictures) {
  std::string out;
  BeginPackage(out, meta, cover, BookForm::Pictures);
  std::vector<std::string> spine;
  for (std::size_t i = 1; i <= pictures.size(); ++i) {
    // The kind sets both the extension and the media type, so it has to be the kind under which
    // the picture's entry was named when it was added.
    const ImageKind kind = pictures[i - 1];
    AppendManifestItem(out, PictureId(i), InPackage(PictureEntry(i, kind)), ImageMediaType(kind));
    spine.push_back(PageId(i));
    AppendManifestItem(out, spine.back(), InPackage(PicturePageEntry(i)), "application/xhtml+xml");
  }
  EndPackage(out, cover, spine);
  return out;
}

}  // namespace velisto

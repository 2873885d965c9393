// The EPUB writer over fuzzed metadata, cover and chapters (or, for a
// fixed-layout book, pictures), all arbitrary bytes. A book it finishes
// opens as an EPUB: "mimetype" first, stored, holding the media type; every
// XML document well-formed to libxml2; everything the container and the
// package name there, and as many chapters or pages in the reading order,
// the navigation and the NCX as the book was given. Written into its own
// archive or handed to a sink, the book has the same entries.
//
// The input: a flags byte (1: fixed layout, 2: vertical), the modification time (8 bytes,
// little-endian), then pieces split at 0x1E: title, creator, publisher,
// date, language, identifier, cover, then chapter title and text by turns,
// or the pictures.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ArchiveChecks.h"
#include "FuzzTarget.h"
#include "XmlDocument.h"
#include "epub/EpubDocuments.h"
#include "epub/EpubWriter.h"
#include "epub/XmlText.h"
#include "support/TempDir.h"

namespace {

using velisto::fuzz::ArchiveEntry;
using velisto::fuzz::XmlDocument;

constexpr std::uint8_t kFixedLayout = 1;
constexpr std::uint8_t kVertical = 2;
constexpr std::size_t kHeader = 9;
constexpr char kSeparator = '\x1E';
constexpr std::size_t kMetadataPieces = 7;
constexpr std::size_t kMostItems = 128;  // chapter titles and texts, or pictures

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

struct Book {
  velisto::EpubMetadata Meta;
  std::span<const std::uint8_t> Cover;
  std::vector<std::string_view> Items;
};

std::span<const std::uint8_t> Bytes(std::string_view piece) {
  return {reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()};
}

Book BookOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> pieces;
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  while (pieces.size() < kMetadataPieces + kMostItems) {
    const std::size_t end = rest.find(kSeparator);
    pieces.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  pieces.resize(std::max(pieces.size(), kMetadataPieces));
  Book book;
  book.Meta.FixedLayout = data[0] & kFixedLayout;
  book.Meta.Vertical = data[0] & kVertical;
  std::uint64_t modified = 0;
  for (int i = 8; i >= 1; --i) modified = modified << 8 | data[i];
  book.Meta.Modified = static_cast<std::int64_t>(modified);
  std::string* const texts[] = {&book.Meta.Title, &book.Meta.Creator,  &book.Meta.Publisher,
                                &book.Meta.Date,  &book.Meta.Language, &book.Meta.Identifier};
  for (std::size_t i = 0; i < std::size(texts); ++i) *texts[i] = pieces[i];
  book.Cover = Bytes(pieces[6]);
  book.Items.assign(pieces.begin() + kMetadataPieces, pieces.end());
  return book;
}

struct SunkEntry {
  std::string Name;
  std::string Bytes;
  bool Stored;
};

// Writes the book with the writer begun by begin. The writer's answers are
// checked against what the book calls for; the number of chapters or pages
// it took comes back, or nullopt when it was refused or not finished.
template <typename Begin>
std::optional<std::size_t> Write(const Book& book, Begin begin) {
  velisto::EpubWriter writer;
  if (!begin(writer)) return std::nullopt;
  std::size_t taken = 0;
  if (book.Meta.FixedLayout) {
    for (const std::string_view picture : book.Items) {
      const bool shown = velisto::CheckShownPicture(Bytes(picture)).Shown();
      if (writer.AddPicturePage(Bytes(picture)) != shown) Fail("a picture page was misjudged");
      taken += shown;
    }
    if (writer.AddChapter("", "")) Fail("a fixed-layout book took a chapter");
    if (writer.Finish() != (taken > 0)) Fail("a picture book finished against its pages");
    return taken ? std::optional(taken) : std::nullopt;
  }
  for (std::size_t i = 0; i < book.Items.size(); i += 2) {
    const std::string_view text = i + 1 < book.Items.size() ? book.Items[i + 1] : "";
    if (!writer.AddChapter(book.Items[i], text)) Fail("a chapter was refused");
    ++taken;
  }
  if (!writer.Finish()) Fail("a book of chapters did not finish");
  // A book without chapters gets one.
  return std::max<std::size_t>(taken, 1);
}

bool IsXmlEntry(std::string_view name) {
  constexpr std::string_view kXmlEndings[] = {".xml", ".opf", ".ncx", ".xhtml"};
  return std::any_of(std::begin(kXmlEndings), std::end(kXmlEndings),
                     [&](std::string_view ending) { return name.ends_with(ending); });
}

std::size_t Unique(const std::vector<std::string>& values) {
  return std::set<std::string>(values.begin(), values.end()).size();
}

// The paragraphs a chapter's text makes: its lines (ending at CR LF, LF or
// CR) that are not blank.
std::size_t Paragraphs(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    count += !velisto::IsBlankText(text.substr(at, end - at));
    if (end == text.size()) return count;
    at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
}

// The EPUB's documents hold together: the container names the package
// document, the package lists only entries there are, its spine only items
// it lists, and the reading order, the navigation and the NCX each have the
// book's `contents` chapters or pages. A book of chapters shows each under
// one heading, a paragraph a line of its text that is not blank.
void CheckDocuments(const Book& book, const std::vector<ArchiveEntry>& entries,
                    std::size_t contents) {
  std::map<std::string, std::unique_ptr<XmlDocument>> documents;
  for (const ArchiveEntry& entry : entries) {
    if (!IsXmlEntry(entry.Name)) continue;
    auto document = std::make_unique<XmlDocument>(entry.Bytes);
    if (!document->WellFormed()) Fail(("not well-formed: " + entry.Name).c_str());
    documents[entry.Name] = std::move(document);
  }
  const auto document = [&](std::string_view name) -> const XmlDocument& {
    const auto found = documents.find(std::string(name));
    if (found == documents.end()) Fail(("missing: " + std::string(name)).c_str());
    return *found->second;
  };

  if (document(velisto::kContainerEntry).AttributeValues("rootfile", "full-path") !=
      std::vector<std::string>{std::string(velisto::kPackageEntry)})
    Fail("the container does not name the package document");
  const XmlDocument& package = document(velisto::kPackageEntry);
  const std::vector<std::string> ids = package.AttributeValues("item", "id");
  const std::vector<std::string> hrefs = package.AttributeValues("item", "href");
  if (ids.size() != hrefs.size() || Unique(ids) != ids.size() || Unique(hrefs) != hrefs.size())
    Fail("the manifest's items are not one id and one entry each");
  for (const std::string& href : hrefs) {
    if (!std::any_of(entries.begin(), entries.end(),
                     [&](const ArchiveEntry& e) { return e.Name == "OEBPS/" + href; }))
      Fail(("the manifest lists an entry there is not: " + href).c_str());
  }
  const std::vector<std::string> spine = package.AttributeValues("itemref", "idref");
  for (const std::string& id : spine) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
      Fail("the spine names an unlisted item");
  }
  const bool cover = std::any_of(entries.begin(), entries.end(), [](const ArchiveEntry& e) {
    return e.Name == velisto::kCoverPageEntry;
  });
  if (spine.size() != contents + cover) Fail("the reading order has another number of documents");
  if (document(velisto::kNavEntry).ElementCount("a") != contents)
    Fail("the navigation has another number of entries");
  if (document(velisto::kNcxEntry).ElementCount("navPoint") != contents)
    Fail("the NCX has another number of entries");
  if (book.Meta.FixedLayout) return;
  for (std::size_t i = 0; i < contents; ++i) {
    const std::size_t at = 2 * i + 1;
    const XmlDocument& chapter = document(velisto::ChapterEntry(i + 1));
    if (chapter.ElementCount("h2") != 1 ||
        chapter.ElementCount("p") != (at < book.Items.size() ? Paragraphs(book.Items[at]) : 0))
      Fail("a chapter does not show its heading and a paragraph a line");
  }
}

const std::string& Scratch() {
  static const velisto::test::TempDir dir;
  return dir.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader || size > kMaxFuzzInput) return 0;
  const Book book = BookOf(data, size);

  std::vector<SunkEntry> sunk;
  const auto sink = [&sunk](std::string_view name, std::string_view bytes, bool stored) {
    sunk.push_back({std::string(name), std::string(bytes), stored});
    return true;
  };
  const std::optional<std::size_t> sunkContents = Write(
      book, [&](velisto::EpubWriter& writer) { return writer.Begin(sink, book.Meta, book.Cover); });

  const std::string path = Scratch() + "/book.epub";
  const std::optional<std::size_t> contents = Write(
      book, [&](velisto::EpubWriter& writer) { return writer.Begin(path, book.Meta, book.Cover); });
  if (contents != sunkContents) Fail("the archive and the sink took the book differently");
  if (!contents) {
    if (std::filesystem::exists(path)) Fail("a book not finished left a file");
    return 0;
  }

  const std::optional<std::vector<ArchiveEntry>> entries = velisto::fuzz::ReadWholeEpub(path);
  if (!entries) Fail("the book does not open as an EPUB");
  if (sunk.empty() || !sunk.front().Stored || sunk.size() != entries->size() ||
      !std::equal(sunk.begin(), sunk.end(), entries->begin(),
                  [](const SunkEntry& s, const ArchiveEntry& e) {
                    return s.Name == e.Name && s.Bytes == e.Bytes;
                  }))
    Fail("the archive's entries are not those the sink was given");
  CheckDocuments(book, *entries, *contents);
  unlink(path.c_str());
  return 0;
}

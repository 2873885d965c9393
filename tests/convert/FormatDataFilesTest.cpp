// The desktop data in data/ is written by hand: it must name the formats the
// reader table holds, no more and no fewer.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "formats/StandardFormats.h"
#include "reader/ReaderTable.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

const std::string kData = VELISTO_DATA_DIR;

// Every first group of pattern's matches in text.
std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.insert((*it)[1].str());
  return found;
}

std::set<std::string> Split(const std::string& list, char by) {
  std::set<std::string> items;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(by, start);
    if (end == std::string::npos) end = list.size();
    if (end > start) items.insert(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::set<std::string> TableMimeTypes() {
  std::set<std::string> types;
  for (const ReaderEntry& entry : StandardReaders())
    types.insert(entry.MimeTypes.begin(), entry.MimeTypes.end());
  return types;
}

// The entry claims the types of the program's own (those velisto-mime.xml
// defines), not the shared ones a reader also reads: a Java program's .jar
// is no e-book, and JAR e-books open with "Open with".
TEST(FormatDataFilesTest, TheDesktopEntryOpensWhatTheReadersRead) {
  const std::string entry = test::ReadFileBytes(kData + "/io.github.velisto.velisto.desktop");
  const std::set<std::string> lines = Matches(entry, "\\nMimeType=([^\\n]*)");
  ASSERT_EQ(lines.size(), 1u);
  const std::string mime = test::ReadFileBytes(kData + "/velisto-mime.xml");
  EXPECT_EQ(Split(*lines.begin(), ';'), Matches(mime, "<mime-type type=\"([^\"]+)\""));
  const std::set<std::string> keywords =
      Split(*Matches(entry, "\\nKeywords=([^\\n]*)").begin(), ';');
  for (const ReaderEntry& reader : StandardReaders())
    EXPECT_TRUE(keywords.contains(reader.Shown)) << reader.Shown;
  // The window's WM_CLASS names the program it runs as, so that the desktop
  // matches the window to this entry.
  const std::set<std::string> exec = Matches(entry, "\\nExec=([^ \\n]*)");
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_EQ(Matches(entry, "\\nStartupWMClass=([^\\n]*)"), exec);
}

// A type the shared MIME database lacks is defined in velisto-mime.xml with
// the reader's file pattern; the metainfo names the types the program
// defines.
TEST(FormatDataFilesTest, TheMimeDataDefinesEachReadersOwnTypeWithItsPattern) {
  const std::string mime = test::ReadFileBytes(kData + "/velisto-mime.xml");
  const std::set<std::string> defined = Matches(mime, "<mime-type type=\"([^\"]+)\"");
  ASSERT_FALSE(defined.empty());
  const std::set<std::string> all = TableMimeTypes();
  for (const std::string& type : defined) EXPECT_TRUE(all.contains(type)) << type;
  std::set<std::string> patterns;
  for (const ReaderEntry& reader : StandardReaders()) {
    ASSERT_FALSE(reader.MimeTypes.empty()) << reader.Shown;
    if (defined.contains(reader.MimeTypes.front())) patterns.insert(reader.Pattern());
  }
  EXPECT_EQ(Matches(mime, "<glob pattern=\"([^\"]+)\"/>"), patterns);

  const std::string metainfo =
      test::ReadFileBytes(kData + "/io.github.velisto.velisto.metainfo.xml");
  EXPECT_EQ(Matches(metainfo, "<mediatype>([^<]+)</mediatype>"), defined);
}

}  // namespace
}  // namespace velisto

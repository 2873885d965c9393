#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velisto::test {

// Writes ZIP archives entry by entry (names as given: UTF-8 is flagged, other
// bytes are stored raw, as old makers stored GBK names). Every entry has the
// same fixed time, so an archive's bytes depend on its entries alone.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries);

struct JarChapterSource {
  std::string Title;  // UTF-8
  std::string Text;   // UTF-8
  // The entry's bytes as stored instead of the layout's header and Text in
  // UTF-16LE: the byte texts (GBK, Big5) a layout copies undecoded.
  std::optional<std::string> Entry = std::nullopt;
  // Ends the chapter's entry name (".htm" for an HTML chapter); empty: the
  // layout's own. Layout 8 names its chapters itself and keeps its own.
  std::string Extension = "";
};

// A JAR e-book in one of the nine maker layouts (0 to 8).
struct JarSource {
  int Model = 0;
  std::string Title = "书名";  // UTF-8; layouts 1 and 8 have no place for it
  std::vector<JarChapterSource> Chapters;
  std::string ReaderClass;  // empty: the layout's own class
};

// The entries of such a JAR: manifest, index and chapter entries.
std::vector<std::pair<std::string, std::string>> JarEntries(const JarSource& source);
void WriteJar(const std::string& path, const JarSource& source);

// Pieces for hand-made indexes.
std::string JavaString(const std::string& utf8);  // big-endian length, then UTF-8
std::string Manifest(const std::string& readerClass);

}  // namespace velisto::test

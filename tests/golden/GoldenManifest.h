#pragma once

#include <string>
#include <vector>

namespace velisto::golden {

// One output of one option set: its digest, and where it was written.
struct GoldenLine {
  std::string Hash;  // SHA-256 in hex ("": none could be made); recorded in part
  std::string Set;   // the option set's id
  std::string Book;  // the book's id ("-" for what belongs to the whole run)
  std::string Path;  // below the run's folder, as bytes
};

// The manifest's text: a header that says how to make it again, then one
// line per output, "HASH SET BOOK PATH", sorted. Bytes of a path that are
// no printable UTF-8 (and "\") are written as \xNN, so every line is text.
std::string FormatManifest(std::vector<GoldenLine> lines);

struct ReadManifest {
  std::vector<GoldenLine> Lines;
  std::string Error;  // why it could not be read; empty when it was
};
ReadManifest ReadManifestFile(const std::string& path);

// What differs between the recorded lines and those of a run now, one
// sentence each ("changed:", "missing:", "unexpected:"), in line order.
std::vector<std::string> Differences(std::vector<GoldenLine> recorded, std::vector<GoldenLine> now);

// The lines of one option set.
std::vector<GoldenLine> LinesOfSet(const std::vector<GoldenLine>& lines, const std::string& set);

}  // namespace velisto::golden

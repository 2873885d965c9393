#include "cli/SourceList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "book/BookFailure.h"
#include "formats/StandardFormats.h"
#include "platform/RegularFile.h"
#include "text/FileNameText.h"

namespace velisto {

namespace {
namespace fs = std::filesystem;

// The folder (UTF-8, each name decoded, "" for base itself) that path is in
// below base, seen lexically from the current folder; nullopt when it is not
// below base.
std::optional<std::string> PlaceBelow(const std::string& path, const std::string& base) {
  std::error_code failed;
  const fs::path from = fs::absolute(base, failed).lexically_normal();
  const fs::path at = fs::absolute(path, failed).lexically_normal();
  if (failed) return std::nullopt;
  const fs::path relative = at.lexically_relative(from);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::string place;
  for (const fs::path& name : relative) {
    if (name == "." || name.empty()) continue;
    place += (place.empty() ? "" : "/") + Utf8FromFileName(name.string());
  }
  return place;
}

std::string Below(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : name.empty() ? folder : folder + "/" + name;
}

// The books one argument or line of the list names: a folder stands for the
// books below it, anything else is a book. With a base folder, each goes
// where it is below that.
class SourceGathering {
 public:
  SourceGathering(const ConvertOptions& options, BookList& books, int& troubles,
                  const std::function<void(const std::string&)>& complain)
      : base_(options.BaseFolder), books_(books), troubles_(troubles), complain_(complain) {}

  // False (with the reason) when a source is not below the base folder.
  bool Add(const std::string& source, std::string& error) {
    struct stat status {};
    // A path holding a NUL byte names no file: it fails as a book.
    const bool named = source.find('\0') == std::string::npos;
    if (!named || stat(source.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      std::optional<std::string> place = "";
      const fs::path folder = fs::path(source).parent_path();
      if (named && !base_.empty()) place = PlaceBelow(folder.empty() ? "." : folder, base_);
      if (!place) return NotBelowBase(source, error);
      books_.Add(source, *place);
      return true;
    }
    std::optional<std::string> place = "";
    if (!base_.empty()) place = PlaceBelow(source, base_);
    if (!place) return NotBelowBase(source, error);
    const SourceScan scan = FindBooksBelow(source, readers_);
    for (const std::string& problem : scan.Problems) complain_(problem);
    troubles_ += static_cast<int>(scan.Problems.size());
    if (scan.Books.Empty() && scan.Problems.empty())
      complain_(source + ": no " + ReaderExtensions(readers_, " or ") + " files below it");
    for (const FoundBook& book : scan.Books) books_.Add(book.Path, Below(*place, book.Subfolder));
    return true;
  }

 private:
  bool NotBelowBase(const std::string& source, std::string& error) const {
    error = "--base " + base_ + ": " + source + " is not below it";
    return false;
  }

  const ReaderTable readers_ = StandardReaders();
  const std::string base_;
  BookList& books_;
  int& troubles_;
  const std::function<void(const std::string&)>& complain_;
};

}  // namespace

bool GatherSources(const ConvertOptions& options, BookList& books, int& troubles,
                   std::string& error, const std::function<void(const std::string&)>& complain) {
  SourceGathering gathering(options, books, troubles, complain);
  for (const std::string& input : options.Inputs)
    if (!gathering.Add(input, error)) return false;
  if (options.FromFile.empty()) return true;
  // A path is opened without waiting and refused unless it is a regular
  // file: a FIFO named there would block the run for ever.
  std::FILE* in = stdin;
  if (options.FromFile != "-") {
    const int fd = OpenRegularFile(options.FromFile);
    in = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (!in) {
      const int why = errno;
      if (fd >= 0) close(fd);
      error = "--from " + options.FromFile + ": " +
              (why == EISDIR   ? "a folder, not a list"
               : why == EINVAL ? "not a regular file"
                               : std::strerror(why));
      return false;
    }
  }
  // Lines are taken as they are, NUL bytes included: a line holding one
  // names no file, and its book fails before anything is opened. A line
  // longer than any path could be makes no list, and is never held whole.
  constexpr std::size_t kMostLineBytes = 1 << 20;
  std::string line;
  bool tooLong = false;
  bool placed = true;  // every line so far is below the base folder
  // Blank lines, spaces and tabs alone among them, name nothing.
  const auto take = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a list made on Windows
    if (placed && line.find_first_not_of(" \t") != std::string::npos)
      placed = gathering.Add(line, error);
    line.clear();
  };
  char chunk[1 << 16];
  // Why a read failed, taken when it failed: the lines taken since would
  // leave another errno.
  int readError = 0;
  const auto read = [&] {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, in);
    if (got < sizeof chunk && std::ferror(in)) readError = errno;
    return got;
  };
  for (std::size_t got; !tooLong && placed && (got = read()) > 0;) {
    for (std::size_t at = 0; at < got && !tooLong && placed;) {
      const char* end = static_cast<const char*>(std::memchr(chunk + at, '\n', got - at));
      const std::size_t length = end ? static_cast<std::size_t>(end - chunk) - at : got - at;
      tooLong = line.size() + length > kMostLineBytes;
      if (tooLong) break;
      line.append(chunk + at, length);
      at += length;
      if (end) {
        take();
        ++at;
      }
    }
  }
  const bool whole = !tooLong && std::feof(in) && !std::ferror(in);
  if (in != stdin) std::fclose(in);
  if (!placed) return false;
  if (tooLong) {
    error = "--from " + options.FromFile + ": a line longer than 1 MiB";
    return false;
  }
  if (!whole) {
    error =
        WithSystemError("--from " + options.FromFile + ": cannot be read to its end", readError);
    return false;
  }
  take();  // a last line without its line break
  return placed;
}

}  // namespace velisto

#include "cli/SourceList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "book/BookFailure.h"
#include "formats/StandardFormats.h"
#include "platform/RegularFile.h"

namespace velisto {

bool GatherSources(const ConvertOptions& options, std::vector<FoundBook>& books, int& troubles,
                   std::string& error, const std::function<void(const std::string&)>& complain) {
  const ReaderTable readers = StandardReaders();
  for (const std::string& input : options.Inputs) {
    struct stat status {};
    if (stat(input.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      books.push_back({input, ""});
      continue;
    }
    SourceScan scan = FindBooksBelow(input, readers);
    for (const std::string& problem : scan.Problems) complain(problem);
    troubles += static_cast<int>(scan.Problems.size());
    if (scan.Books.empty() && scan.Problems.empty())
      complain(input + ": no .umd or .jar files below it");
    books.insert(books.end(), scan.Books.begin(), scan.Books.end());
  }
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
  const auto take = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a list made on Windows
    if (!line.empty()) books.push_back({line, ""});
    line.clear();
  };
  char chunk[1 << 16];
  for (std::size_t got; !tooLong && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
    for (std::size_t at = 0; at < got && !tooLong;) {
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
  const int readError = errno;
  const bool whole = !tooLong && std::feof(in) && !std::ferror(in);
  if (in != stdin) std::fclose(in);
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
  return true;
}

}  // namespace velisto

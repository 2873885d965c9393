#include "convert/SourceScan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/PathNames.h"
#include "text/FileNameText.h"

namespace velisto {
namespace fs = std::filesystem;

std::string ReaderExtension(const std::string& path) {
  std::string ext = ExtensionOf(path);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

namespace {

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The sub-folder's names decoded one by one.
std::string Utf8Subfolder(const std::string& relative) {
  std::string out;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    out += (out.empty() ? "" : "/") + Utf8FromFileName(relative.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

SourceScan FindBooksBelow(const std::string& folder, const ReaderTable& readers) {
  SourceScan scan;
  std::vector<std::string> found;  // relative paths
  // Folders still to read, relative to folder; read one after the other, so
  // that a deep tree costs no stack.
  std::vector<std::string> pending{""};
  while (!pending.empty()) {
    const std::string relative = std::move(pending.back());
    pending.pop_back();
    const std::string here = relative.empty() ? folder : Joined(folder, relative);
    std::error_code error;
    fs::directory_iterator it(here, error), end;
    for (; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      const std::string path = relative.empty() ? name : relative + "/" + name;
      std::error_code typeError;
      const fs::file_status own = it->symlink_status(typeError);
      if (typeError) {
        // An entry whose kind cannot be learnt (its path is too long, say)
        // is neither taken nor passed over without a word.
        scan.Problems.push_back(Utf8FromFileName(Joined(folder, path)) + ": " +
                                typeError.message());
        continue;
      }
      if (fs::is_directory(own)) {
        pending.push_back(path);
      } else if (FindReader(readers, ReaderExtension(name)) &&
                 !(fs::is_symlink(own) && fs::is_directory(it->status(typeError)))) {
        found.push_back(path);
      }
    }
    if (error)
      scan.Problems.push_back("cannot read the folder " + Utf8FromFileName(here) + ": " +
                              error.message());
  }
  std::sort(found.begin(), found.end());
  // A list of any length is held about once: each relative path goes as its
  // book comes.
  scan.Books.reserve(found.size());
  for (std::string& path : found) {
    const size_t slash = path.rfind('/');
    scan.Books.push_back({Joined(folder, path),
                          slash == std::string::npos ? "" : Utf8Subfolder(path.substr(0, slash))});
    std::string().swap(path);
  }
  return scan;
}

}  // namespace velisto

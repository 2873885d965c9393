#include "convert/SourceScan.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/PathNames.h"
#include "text/FileNameText.h"

namespace velisto {
namespace fs = std::filesystem;

std::string ReaderExtension(const std::string& path) {
  std::string ext = ExtensionOf(path);
  for (char& c : ext) {
    // Only A to Z change, whatever the locale; other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

namespace {

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// One folder's entries in the order their paths sort: a folder's name sorts
// with a '/' after it, so that taking them one by one, and a folder's own
// entries where it comes, gives the paths below in sorted order.
class FolderEntries {
 public:
  void Add(const std::string& name, bool folder) {
    starts_.push_back(bytes_.size());
    bytes_ += name;
    if (folder) bytes_ += '/';
  }
  void Sort() {
    order_.resize(starts_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(),
              [this](std::size_t a, std::size_t b) { return Entry(a) < Entry(b); });
  }
  std::size_t Count() const { return order_.size(); }
  // The i-th in sorted order; a folder's ends with '/'.
  std::string_view Sorted(std::size_t i) const { return Entry(order_[i]); }

 private:
  std::string_view Entry(std::size_t i) const {
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
    return std::string_view(bytes_).substr(starts_[i], end - starts_[i]);
  }
  std::string bytes_;
  std::vector<std::size_t> starts_, order_;
};

// A folder on the way down: its path (with a '/' after it), the sub-folder its
// books go to, and its entries still to take.
struct OpenFolder {
  std::string Path;
  std::string Subfolder;
  FolderEntries Entries;
  std::size_t Next = 0;
};

OpenFolder ReadFolder(const std::string& here, std::string subfolder, const ReaderTable& readers,
                      std::vector<std::string>& problems) {
  OpenFolder open{WithSlash(here), std::move(subfolder), {}, 0};
  std::error_code error;
  fs::directory_iterator it(here, error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    const fs::file_status own = it->symlink_status(typeError);
    if (typeError) {
      // An entry whose kind cannot be learnt (its path is too long, say)
      // is neither taken nor passed over without a word.
      problems.push_back(Utf8FromFileName(open.Path + name) + ": " + typeError.message());
      continue;
    }
    if (fs::is_directory(own)) {
      open.Entries.Add(name, true);
    } else if (FindReader(readers, ReaderExtension(name)) &&
               !(fs::is_symlink(own) && fs::is_directory(it->status(typeError)))) {
      open.Entries.Add(name, false);
    }
  }
  if (error)
    problems.push_back("cannot read the folder " + Utf8FromFileName(here) + ": " + error.message());
  open.Entries.Sort();
  return open;
}

}  // namespace

SourceScan FindBooksBelow(const std::string& folder, const ReaderTable& readers) {
  SourceScan scan;
  // Folders are opened one below the other as they come, so that a deep
  // tree costs no stack.
  std::vector<OpenFolder> down;
  down.push_back(ReadFolder(folder, "", readers, scan.Problems));
  while (!down.empty()) {
    OpenFolder& open = down.back();
    if (open.Next == open.Entries.Count()) {
      down.pop_back();
      continue;
    }
    const std::string_view entry = open.Entries.Sorted(open.Next++);
    if (!entry.ends_with('/')) {
      scan.Books.Add(open.Path + std::string(entry), open.Subfolder);
      continue;
    }
    const std::string name(entry.substr(0, entry.size() - 1));
    std::string subfolder =
        (open.Subfolder.empty() ? "" : open.Subfolder + "/") + Utf8FromFileName(name);
    OpenFolder below = ReadFolder(open.Path + name, std::move(subfolder), readers, scan.Problems);
    down.push_back(std::move(below));
  }
  return scan;
}

}  // namespace velisto

/*
 * Packs a list of books into one string of file names, with each distinct pair of folder and
 * sub-folder stored once. Adding a book splits its path after the last slash, numbers the pair,
 * and opens a run when that number differs from the previous book's. Reading works by index: the
 * end offsets cut out the name, and the runs give the folder.
 */
#include "convert/BookList.h"

#include <algorithm>

namespace velisto {

BookList::BookList(std::initializer_list<FoundBook> books) {
  for (const FoundBook& book : books) Add(book);
}

BookList::BookList(const BookList& other)
    : names_(other.names_),
      ends_(other.ends_),
      folderNumbers_(other.folderNumbers_),
      runs_(other.runs_) {
  NumberFolders();
}

BookList& BookList::operator=(const BookList& other) {
  // The temporary's map nodes pass over with the move, so the pointers it numbered stay valid.
  if (this != &other) *this = BookList(other);
  return *this;
}

void BookList::NumberFolders() {
  folders_.assign(folderNumbers_.size(), nullptr);
  for (const auto& entry : folderNumbers_) folders_[entry.second] = &entry.first;
}

void BookList::Add(std::string_view path, std::string_view subfolder) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  Folder folder{std::string(path.substr(0, nameStart)), std::string(subfolder)};
  const auto [it, added] =
      folderNumbers_.try_emplace(std::move(folder), static_cast<std::uint32_t>(folders_.size()));
  if (added) folders_.push_back(&it->first);
  // Size() is still this book's own index here. Folders 0, 0, 1, 0 give the runs (0,0), (2,1),
  // (3,0).
  if (runs_.empty() || runs_.back().second != it->second) runs_.push_back({Size(), it->second});
  names_.append(path.substr(nameStart));
  ends_.push_back(names_.size());
}

const BookList::Folder& BookList::FolderOf(std::size_t i) const {
  // The last run that starts at or before the book.
  const auto run = std::upper_bound(runs_.begin(), runs_.end(), i,
                                    [](std::size_t at, const auto& r) { return at < r.first; });
  // i must be below Size(); the first run starts at 0, so there is a run to step back to.
  return *folders_[std::prev(run)->second];
}

std::string BookList::PathAt(std::size_t i) const {
  const std::size_t start = i == 0 ? 0 : ends_[i - 1];
  return FolderOf(i).first + names_.substr(start, ends_[i] - start);
}

std::string_view BookList::SubfolderAt(std::size_t i) const { return FolderOf(i).second; }

std::vector<std::string> BookList::Subfolders() const {
  std::vector<std::string> subfolders;
  for (const auto& [folder, number] : folderNumbers_) subfolders.push_back(folder.second);
  std::sort(subfolders.begin(), subfolders.end());
  subfolders.erase(std::unique(subfolders.begin(), subfolders.end()), subfolders.end());
  return subfolders;
}

}  // namespace velisto

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velisto {

// One e-book of a run's list.
struct FoundBook {
  std::string Path{};  // the file: the folder as given, then its path below it
  // UTF-8, relative: where its output goes below the save folder ("" for the
  // save folder itself).
  std::string Subfolder{};

  bool operator==(const FoundBook&) const = default;
};

// The books of a run in list order, held so that a list of any length costs
// little more than its file names: each folder, with the sub-folder its books
// go to, is held once however many books are in it, and a book is its file
// name and where it is kept. Paths are bytes, kept exactly as added.
class BookList {
 public:
  class Iterator;

  BookList() = default;
  BookList(std::initializer_list<FoundBook> books);
  // A copy numbers its own folders; a moved list keeps them where they are.
  BookList(const BookList& other);
  BookList& operator=(const BookList& other);
  BookList(BookList&&) noexcept = default;
  BookList& operator=(BookList&&) noexcept = default;

  void Add(std::string_view path, std::string_view subfolder);
  void Add(const FoundBook& book) { Add(book.Path, book.Subfolder); }

  std::size_t Size() const { return ends_.size(); }
  bool Empty() const { return ends_.empty(); }
  FoundBook At(std::size_t i) const { return {PathAt(i), std::string(SubfolderAt(i))}; }
  std::string PathAt(std::size_t i) const;
  std::string_view SubfolderAt(std::size_t i) const;
  // The sub-folders the books go to, each once, sorted.
  std::vector<std::string> Subfolders() const;

  Iterator begin() const;
  Iterator end() const;

 private:
  using Folder = std::pair<std::string, std::string>;  // the path up to the name, the sub-folder
  const Folder& FolderOf(std::size_t i) const;
  void NumberFolders();

  std::string names_;                // the books' file names, one after the other
  std::vector<std::uint64_t> ends_;  // where each book's name ends in names_
  std::map<Folder, std::uint32_t> folderNumbers_;
  std::vector<const Folder*> folders_;  // by number, into folderNumbers_'s keys
  // Runs of books in one folder: the first book's place and the folder's number.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> runs_;
};

// The books one after the other, each made as it is reached.
class BookList::Iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = FoundBook;
  using difference_type = std::ptrdiff_t;
  using reference = FoundBook;
  using pointer = void;

  Iterator(const BookList* list, std::size_t at) : list_(list), at_(at) {}
  FoundBook operator*() const { return list_->At(at_); }
  Iterator& operator++() {
    ++at_;
    return *this;
  }
  bool operator==(const Iterator& other) const { return at_ == other.at_; }

 private:
  const BookList* list_;
  std::size_t at_;
};

inline BookList::Iterator BookList::begin() const { return {this, 0}; }
inline BookList::Iterator BookList::end() const { return {this, Size()}; }

}  // namespace velisto

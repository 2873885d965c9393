#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace velisto {

// What a reader found missing from a book whose file ends before its own
// index says it should: chapters with no text left, chapters cut in the
// middle, and what else the file lacks. Chapters are counted from 0 here and
// shown from 1. A reader may learn of a chapter's state only when the
// chapter's text is made, on the writer's thread, so the record is shared.
class BookDamage {
 public:
  enum class ChapterState { Whole, Cut, Missing };

  // Chapter i of the book is cut or missing (kept in the book, empty, so
  // that later chapters keep their places).
  void SetChapter(int i, ChapterState state);
  // The file's chapter i is missing and was never put in the book.
  void LeftOut(int i);
  // Something the file lacks that is no chapter (UTF-8, a short phrase).
  void Note(std::string what);

  bool IsMissing(int i) const;
  bool Any() const;
  // The chapters of the book that hold nothing whole.
  std::size_t DamagedInBook() const;

  struct Summary {
    std::vector<int> Missing;  // counted from 1
    std::vector<int> Cut;      // counted from 1
    std::vector<std::string> Notes;
    bool Any() const { return !Missing.empty() || !Cut.empty() || !Notes.empty(); }
  };
  Summary Take() const;

 private:
  mutable std::mutex mutex_;
  std::set<int> missing_;
  std::set<int> cut_;
  std::set<int> leftOut_;
  std::vector<std::string> notes_;
};

// "damaged: the file ends before its end chunk; chapters 6–120 missing,
// chapter 5 cut" for standard error and the report.
std::string DamageReason(const BookDamage::Summary& damage);
// "缺第6–120章，第5章不全" for the log (UTF-8); notes only: "文件不完整".
std::string DamageLogText(const BookDamage::Summary& damage);

inline constexpr char kNoReadableChapter[] = "damaged: no readable chapter";

}  // namespace velisto

/*
 * Collects damage in three index sets and a note list, all guarded by one mutex, and turns it into
 * text. Take copies the record into a Summary counted from 1, and the two text functions then work
 * on that copy without the lock.
 */
#include "book/BookDamage.h"

namespace velisto {
namespace {

// Runs of numbers: "6–120", "3, 5, 9–10".
std::string Runs(const std::vector<int>& numbers, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    // The numbers must ascend without duplicates, which Take's sets ensure. For 3, 5, 9, 10 the
    // third round starts at i = 2, j stops at 3, and "9–10" is added.
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += separator;
    text += std::to_string(numbers[i]);
    if (j > i) text += "–" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

std::string Counted(const std::vector<int>& numbers, const char* one, const char* many) {
  const bool single = numbers.size() == 1;
  return std::string(single ? one : many) + " " + Runs(numbers, ", ");
}

}  // namespace

void BookDamage::SetChapter(int i, ChapterState state) {
  std::lock_guard lock(mutex_);
  // Clearing both sets first lets the latest state win and keeps a chapter out of both at once;
  // Whole leaves it in neither.
  missing_.erase(i);
  cut_.erase(i);
  if (state == ChapterState::Missing) missing_.insert(i);
  if (state == ChapterState::Cut) cut_.insert(i);
}

void BookDamage::LeftOut(int i) {
  std::lock_guard lock(mutex_);
  leftOut_.insert(i);
}

void BookDamage::Note(std::string what) {
  std::lock_guard lock(mutex_);
  for (const std::string& note : notes_) {
    if (note == what) return;
  }
  notes_.push_back(std::move(what));
}

bool BookDamage::IsMissing(int i) const {
  std::lock_guard lock(mutex_);
  return missing_.count(i) > 0;
}

bool BookDamage::Any() const {
  std::lock_guard lock(mutex_);
  return !missing_.empty() || !cut_.empty() || !leftOut_.empty() || !notes_.empty();
}

std::size_t BookDamage::DamagedInBook() const {
  std::lock_guard lock(mutex_);
  // The sets share no index, so the sum counts no chapter twice. Left-out chapters are excluded
  // because they hold no place in the book.
  return missing_.size() + cut_.size();
}

BookDamage::Summary BookDamage::Take() const {
  std::lock_guard lock(mutex_);
  Summary summary;
  // Merging in a set keeps the numbers sorted and shows an index found in both sets once. The
  // record itself is not cleared.
  std::set<int> missing = missing_;
  missing.insert(leftOut_.begin(), leftOut_.end());
  for (int i : missing) summary.Missing.push_back(i + 1);
  for (int i : cut_) summary.Cut.push_back(i + 1);
  summary.Notes = notes_;
  return summary;
}

std::string DamageReason(const BookDamage::Summary& damage) {
  std::string reason = "damaged: ";
  std::string chapters;
  if (!damage.Missing.empty())
    chapters = Counted(damage.Missing, "chapter", "chapters") + " missing";
  if (!damage.Cut.empty()) {
    if (!chapters.empty()) chapters += ", ";
    chapters += Counted(damage.Cut, "chapter", "chapters") + " cut";
  }
  std::string notes;
  for (const std::string& note : damage.Notes) notes += (notes.empty() ? "" : "; ") + note;
  reason += notes;
  // Notes come before chapters, and the separator is added only when both exist.
  if (!notes.empty() && !chapters.empty()) reason += "; ";
  return reason + chapters;
}

std::string DamageLogText(const BookDamage::Summary& damage) {
  std::string text;
  if (!damage.Missing.empty()) text = "缺第" + Runs(damage.Missing, "、") + "章";
  if (!damage.Cut.empty()) {
    if (!text.empty()) text += "，";
    text += "第" + Runs(damage.Cut, "、") + "章不全";
  }
  // The notes' own words don't appear here; without chapter damage the general phrase stands in
  // for them.
  return text.empty() ? "文件不完整" : text;
}

}  // namespace velisto

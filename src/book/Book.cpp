/*
 * Keeps two parallel vectors, chapters_ for what writers see and contents_ for the bytes or maker
 * behind it, so index i must mean the same chapter in both. Both AddChapter forms push to each,
 * and TakeChapter empties one content slot at a time while titles and the chapter count stay.
 */
#include "book/Book.h"

#include "book/TitleText.h"

namespace velisto {

void Book::SetTitle(std::string_view title) { title_ = KeptTitle(title); }

void Book::AddChapter(const EncodedText& content, std::string_view title, std::string extension) {
  Content stored;
  stored.Bytes.assign(content.Data(), content.Data() + content.Size());
  AppendChapter(title, std::move(extension));
  contents_.push_back(std::move(stored));
}

void Book::AddChapter(ChapterMaker make, std::string_view title, std::string extension) {
  AppendChapter(title, std::move(extension));
  contents_.push_back({{}, std::move(make), false});
}

void Book::AppendChapter(std::string_view title, std::string extension) {
  Chapter chapter;
  chapter.Title = KeptChapterTitle(title);
  chapter.Extension = std::move(extension);
  chapters_.push_back(std::move(chapter));
}

void Book::ReserveChapters(std::size_t more) {
  chapters_.reserve(chapters_.size() + more);
  contents_.reserve(contents_.size() + more);
}

const Chapter* Book::ChapterAt(int i) const {
  if (i < 0 || i >= ChapterCount()) return nullptr;
  return &chapters_[static_cast<std::size_t>(i)];
}

std::unique_ptr<EncodedText> Book::TakeChapter(int i) {
  if (i < 0 || i >= ChapterCount()) return nullptr;
  Content& content = contents_[static_cast<std::size_t>(i)];
  if (content.Taken) return nullptr;
  std::unique_ptr<EncodedText> text;
  // A maker keeps to the limits of its own reader.
  if (content.Make) {
    text = content.Make();
  } else if (content.Bytes.size() <= kMaxChapterSize) {
    text = std::make_unique<EncodedText>();
    text->Append(content.Bytes.data(), static_cast<std::int32_t>(content.Bytes.size()));
  }
  // A failed or oversized chapter returns before Taken is set, so its slot stays as it was and a
  // later call tries again.
  if (!text) return nullptr;
  text->LoadHeld(-1, -1);
  // Frees the stored bytes, or destroys the maker with what it captured.
  content = Content{};
  content.Taken = true;
  return text;
}

// The pointers reach into chapters_, so adding or reserving chapters afterwards can leave them
// dangling.
std::vector<std::string*> Book::TitleTexts() {
  std::vector<std::string*> texts = {&title_, &Details.Author, &Details.Publisher, &PictureTitle};
  texts.reserve(texts.size() + chapters_.size());
  for (Chapter& chapter : chapters_) texts.push_back(&chapter.Title);
  return texts;
}

}  // namespace velisto

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writer/ChapterWalk.h"

namespace velisto {
namespace {

constexpr int kNever = -1;

// A book of chapters "0" to "n-1", each chapter's text its own number.
struct WalkCase {
  const char* name;
  int chapters;
  std::vector<int> missing;  // marked missing by the book's damage
  int stopBefore;            // the run stops once this many chapters were taken
  int failAfter;             // the failure check fails once this many were taken
  std::vector<int> walked;   // the chapters handed out, in order
  ChapterWalk::End end;
  std::vector<bool> lastFlags;
};

TEST(ChapterWalkTest, HandsOutTheChaptersTheBookStillHoldsUntilItStopsOrFails) {
  const WalkCase cases[] = {
      {"whole", 3, {}, kNever, kNever, {0, 1, 2}, ChapterWalk::End::Whole, {false, false, true}},
      {"no chapters", 0, {}, kNever, kNever, {}, ChapterWalk::End::Whole, {}},
      {"missing left out",
       4,
       {1, 3},
       kNever,
       kNever,
       {0, 2},
       ChapterWalk::End::Whole,
       {false, false}},
      {"stopped", 3, {}, 2, kNever, {0, 1}, ChapterWalk::End::Stopped, {false, false}},
      // Stopping after the last chapter leaves the book whole.
      {"stopped after the last", 2, {}, 2, kNever, {0, 1}, ChapterWalk::End::Whole, {false, true}},
      {"failed", 3, {}, kNever, 2, {0}, ChapterWalk::End::Failed, {false}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Book book;
    for (int i = 0; i < c.chapters; ++i) {
      EncodedText text;
      const std::string bytes = std::to_string(i);
      text.LoadBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), 0, 0);
      book.AddChapter(text, std::to_string(i), ".txt");
    }
    for (int i : c.missing) book.Damage->SetChapter(i, BookDamage::ChapterState::Missing);
    int taken = 0;
    book.SetFailureCheck([&]() -> std::optional<BookFailure> {
      if (c.failAfter != kNever && taken >= c.failAfter) return InputFailure("gone");
      return std::nullopt;
    });
    ChapterWalk walk(
        book, [&] { return c.stopBefore == kNever || taken < c.stopBefore; },
        [&](std::unique_ptr<EncodedText> content, const Chapter& chapter) {
          ++taken;
          EXPECT_EQ(chapter.Title, content->View());
          auto text = std::make_unique<TextBuffer>();
          text->AppendString(std::string(content->View()).c_str());
          return text;
        });
    std::vector<int> walked;
    std::vector<bool> lastFlags;
    while (std::optional<ChapterWalk::Taken> chapter = walk.Next()) {
      EXPECT_EQ(chapter->Info->Title, std::to_string(chapter->Index));
      ASSERT_NE(chapter->Text, nullptr);
      EXPECT_EQ(chapter->Text->View(), std::to_string(chapter->Index));
      walked.push_back(chapter->Index);
      lastFlags.push_back(chapter->Last);
    }
    EXPECT_EQ(walked, c.walked);
    EXPECT_EQ(lastFlags, c.lastFlags);
    EXPECT_EQ(walk.How(), c.end);
    EXPECT_FALSE(walk.Next().has_value());
    if (c.end == ChapterWalk::End::Failed) {
      EXPECT_EQ(walk.TakeFailure().Reason, "gone");
    }
    // Missing chapters are taken all the same, so that the book lets them go.
    for (int i : c.missing) EXPECT_EQ(book.TakeChapter(i), nullptr);
  }
}

}  // namespace
}  // namespace velisto

// The text pipe against the walk into memory: every chapter it gives must be
// the chapter read from the whole text, in whatever order they are asked for,
// and whether or not the system starts the walk's thread.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "streams/MemoryByteStream.h"
#include "support/Faults.h"
#include "support/UmdWriter.h"
#include "umd/UmdBook.h"
#include "umd/UmdTextPipe.h"

namespace velisto {
namespace {

using test::U32;
using test::UmdBuilder;
using test::Utf16Le;
using test::Zlib;

constexpr std::uint64_t kAnySize = ~std::uint64_t{0};

// Text in lines, with a 0 unit now and then; about `bytes` long.
std::string BookText(size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < bytes) {
    text += Utf16Le("春眠不觉晓处处闻啼鸟");
    if (random() % 3 == 0) text += std::string("\x29\x20", 2);
    if (random() % 400 == 0) text += std::string("\0\0", 2);
  }
  return text;
}

struct Book {
  std::string text;
  std::vector<std::uint32_t> offsets;
  std::string lengthChunk;   // empty: the book gives no content length
  bool secondPhase = false;  // a second titles chunk and blocks after the first
};

std::string Bytes(const Book& book) {
  UmdBuilder umd;
  umd.Magic().Chunk(1, std::string("\x01\x34\x12", 3));
  if (!book.lengthChunk.empty()) umd.Chunk(11, book.lengthChunk);
  std::string offsets, titles;
  for (std::uint32_t o : book.offsets) {
    offsets += U32(o);
    titles += "\x02" + Utf16Le("章");
  }
  umd.Chunk(0x83, U32(1)).Block(offsets).Chunk(0x84, U32(2)).Block(titles);
  const size_t half = book.secondPhase ? book.text.size() / 2 : book.text.size();
  const auto blocks = [&](size_t from, size_t to) {
    for (size_t at = from; at < to; at += 32768)
      umd.Block(Zlib(book.text.substr(at, std::min<size_t>(32768, to - at))));
    umd.Chunk(0x81, U32(3)).Block(U32(0));
  };
  blocks(0, half);
  if (book.secondPhase) {
    umd.Chunk(0x84, U32(2)).Block(titles);
    blocks(half, book.text.size());
  }
  umd.Chunk(0x0C, "");
  return umd.Bytes();
}

// Offsets of `count` chapters of random sizes through the text; one chapter
// is longer than the walk runs ahead.
std::vector<std::uint32_t> Increasing(size_t textBytes, int count) {
  std::vector<std::uint32_t> offsets{0};
  std::mt19937 random(5);
  for (int i = 1; i < count; ++i) offsets.push_back(offsets.back() + random() % 20000);
  offsets[count / 2] = offsets[count / 2 - 1] + UmdTextPipe::kAheadBytes + 12345;
  for (int i = count / 2 + 1; i < count; ++i) offsets[i] = offsets[i - 1] + random() % 20000;
  EXPECT_LT(offsets.back(), textBytes);
  return offsets;
}

TEST(UmdTextPipeTest, GivesTheChaptersTheWholeTextGivesInAnyOrder) {
  const std::string text = BookText(3u << 20, 1);
  const std::vector<std::uint32_t> increasing = Increasing(text.size(), 40);
  std::vector<std::uint32_t> odd = increasing;
  for (std::uint32_t& o : odd) o += 1;
  const Book cases[] = {
      {text, increasing, ""},
      {text, increasing, U32(2500001)},  // cut inside a block and inside a chapter
      {text, odd, U32(static_cast<std::uint32_t>(text.size() + 100))},
      {text, {70000, 10, 900000, 400000, 5000000, 3}, ""},  // falling back, and past the end
      {text, increasing, U32(1000000), true},               // the length counts in each phase
  };
  for (const Book& c : cases) {
    SCOPED_TRACE(c.lengthChunk.empty() ? "no content length" : "content length");
    const std::string bytes = Bytes(c);
    UmdBook whole;
    ASSERT_EQ(whole.OpenMemory(bytes.data(), static_cast<std::int32_t>(bytes.size())), 1);
    MemoryByteStream wholeText;
    wholeText.Create();
    ASSERT_TRUE(whole.Parse(&wholeText));
    const std::vector<std::uint32_t>& offsets = whole.Info().ChapterOffsets;
    ASSERT_GE(offsets.size(), c.offsets.size());
    const size_t chapters = c.offsets.size();

    std::vector<size_t> inOrder(chapters);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    std::vector<size_t> reversed(inOrder.rbegin(), inOrder.rend());
    std::vector<size_t> twice;
    for (size_t i : inOrder) twice.insert(twice.end(), {i, i});
    // Threads refused: none, every one, or the first walk's alone (a walk
    // again, for a chapter asked for out of order, then has its thread).
    for (const int refused : {0, kRefuseEveryStart, 1}) {
      for (const std::vector<size_t>* order : {&inOrder, &reversed, &twice}) {
        SCOPED_TRACE(testing::Message() << "refused " << refused << ", order " << order->size()
                                        << (order == &reversed ? " reversed" : ""));
        const test::ThreadRefusal refusal(refused);
        UmdTextPipe pipe(std::make_unique<MemoryByteStream>(
            const_cast<char*>(bytes.data()), static_cast<std::int32_t>(bytes.size())));
        pipe.FindChapters(offsets, whole.Info().ContentLength, chapters);
        for (size_t i : *order) {
          const std::unique_ptr<EncodedText> expected =
              whole.GetChapterText(static_cast<int>(i), &wholeText);
          const std::unique_ptr<EncodedText> given = pipe.StoredChapter(i, kAnySize);
          ASSERT_TRUE(expected && given) << "chapter " << i;
          ASSERT_EQ(given->View(), expected->View()) << "chapter " << i;
        }
      }
    }
  }
}

TEST(UmdTextPipeTest, RefusesAChapterLargerThanAllowedAndEndsWhenLeftEarly) {
  const std::string text = BookText(2u << 20, 2);
  const std::string bytes = Bytes({text, {0, 100, 200}, ""});
  UmdBook whole;
  ASSERT_EQ(whole.OpenMemory(bytes.data(), static_cast<std::int32_t>(bytes.size())), 1);
  MemoryByteStream wholeText;
  wholeText.Create();
  ASSERT_TRUE(whole.Parse(&wholeText));
  const auto size = [&](int i) {
    return static_cast<std::uint64_t>(whole.GetChapterText(i, &wholeText)->Size());
  };
  {
    UmdTextPipe pipe(std::make_unique<MemoryByteStream>(const_cast<char*>(bytes.data()),
                                                        static_cast<std::int32_t>(bytes.size())));
    pipe.FindChapters(whole.Info().ChapterOffsets, whole.Info().ContentLength, 3);
    EXPECT_TRUE(pipe.StoredChapter(0, size(0)));
    EXPECT_FALSE(pipe.StoredChapter(1, size(1) - 1));
    EXPECT_FALSE(pipe.StoredChapter(3, kAnySize)) << "not a chapter";
    // Leaving now, with the walk waiting far behind the end, must not hang.
  }
  UmdTextPipe untouched(std::make_unique<MemoryByteStream>(
      const_cast<char*>(bytes.data()), static_cast<std::int32_t>(bytes.size())));
}

}  // namespace
}  // namespace velisto

/*
 * Makes the books that the benchmarks convert, as sources in memory or as files. The text comes
 * from generators with fixed seeds, so every run of a benchmark gets the same books and its times
 * can be compared. The UMD books all come from UmdBookSource, and the functions above it choose
 * title, size and seed; JAR books use the same chapter text.
 */
#include "BenchBooks.h"

#include <random>

#include "BenchWorkspace.h"
#include "support/TempDir.h"
#include "text/ChineseScript.h"

namespace velisto::bench {
namespace {

constexpr double kMiB = 1048576.0;

// Chinese-looking text: common characters in lines of 20 to 40 with paragraph ends.
std::string ChapterText(std::mt19937& random, size_t characters) {
  // The draw below takes an index modulo 40, which must stay the length of this table.
  static const char* kCharacters[] = {"的", "一", "是", "不", "了", "人", "我", "在", "有", "他",
                                      "这", "中", "大", "来", "上", "国", "个", "到", "说", "们",
                                      "为", "子", "和", "你", "地", "出", "道", "也", "时", "年",
                                      "，", "。", "山", "水", "风", "月", "花", "云", "天", "心"};
  std::string text;
  size_t line = 0;
  // Line ends come on top of `characters`, so the text is somewhat longer than asked for.
  for (size_t i = 0; i < characters; ++i) {
    text += kCharacters[random() % 40];
    // The limit is drawn anew after each character, so a line ends after 21 to 40 of them: 21 when
    // the draw is 0, and at 40 in any case. A change in the number of draws changes all text that
    // follows.
    if (++line > 20 + random() % 20) {
      text += "\n";
      line = 0;
    }
  }
  return text;
}

std::string ChapterTitle(int i) { return "第" + std::to_string(i + 1) + "章"; }

}  // namespace

test::UmdSource UmdBookSource(const std::string& title, int chapters, size_t characters,
                              unsigned seed) {
  test::UmdSource source;
  source.Title = title;
  // One generator serves all chapters, so each continues the sequence and gets a text of its own.
  std::mt19937 random(seed);
  for (int i = 0; i < chapters; ++i)
    source.Chapters.push_back({ChapterTitle(i), ChapterText(random, characters)});
  return source;
}

double TextMiB(const test::UmdSource& source) { return test::UmdText(source).size() / kMiB; }

double WriteLargeUmd(const std::string& path, int chapters, size_t characters) {
  const test::UmdSource source = UmdBookSource("大书", chapters, characters, 42);
  test::WriteFileBytes(path, test::WriteUmd(source));
  return TextMiB(source);
}

// 3,000 x 5,000 characters at 2 bytes are 30,000,000 bytes, about 28.6 MiB, before line ends.
test::UmdSource LargeUmdSource() { return UmdBookSource("大书", 3000, 5000, 42); }

const BookFile& LargeUmd() {
  // Built once, on the first call. Later calls return the same path without writing, so the file
  // must stay in place until the program ends.
  static const BookFile book = [] {
    BookFile file{WorkFolder() + "/large.umd"};
    const test::UmdSource source = LargeUmdSource();
    test::WriteFileBytes(file.Path, test::WriteUmd(source));
    file.TextMiB = TextMiB(source);
    return file;
  }();
  return book;
}

const BookFile& LargeTraditionalUmd() {
  static const BookFile book = [] {
    BookFile file{WorkFolder() + "/large-traditional.umd"};
    test::UmdSource source = LargeUmdSource();
    // Chapter titles and texts are converted, the book's title is not. The size is then taken from
    // the converted text.
    const ScriptConverter& traditional = ScriptConverter::For({ChineseForm::Traditional});
    for (test::UmdChapterSource& chapter : source.Chapters) {
      chapter.Title = traditional.Convert(chapter.Title);
      chapter.Text = traditional.Convert(chapter.Text);
    }
    test::WriteFileBytes(file.Path, test::WriteUmd(source));
    file.TextMiB = TextMiB(source);
    return file;
  }();
  return book;
}

// A book depends on i and its size, not on the batch's count: the first 1,000 books of a batch of
// 20,000 equal those of a batch of 1,000. Book 0 is "书1" with seed 1000.
test::UmdSource BatchBookSource(int i, int chapters, size_t characters) {
  return UmdBookSource("书" + std::to_string(i + 1), chapters, characters, 1000 + i);
}

std::vector<std::string> WriteUmdBatch(const std::string& folder, int count, int chapters,
                                       size_t characters) {
  std::vector<std::string> paths;
  // Each source is dropped before the next is made, so a large batch holds one book's text at a
  // time, plus the paths.
  for (int i = 0; i < count; ++i) {
    const test::UmdSource source = BatchBookSource(i, chapters, characters);
    paths.push_back(folder + "/" + source.Title + ".umd");
    test::WriteFileBytes(paths.back(), test::WriteUmd(source));
  }
  return paths;
}

std::vector<std::string> WriteMediumBatch(const std::string& folder) {
  return WriteUmdBatch(folder, 100, 100, 2000);
}

std::vector<std::string> WriteSmallBatch(const std::string& folder, int count) {
  return WriteUmdBatch(folder, count, kSmallChapters, kSmallCharacters);
}

test::JarSource JarBookSource(int chapters, size_t characters) {
  test::JarSource source;
  source.Model = 6;
  std::mt19937 random(7);
  for (int i = 0; i < chapters; ++i)
    source.Chapters.push_back({ChapterTitle(i), ChapterText(random, characters)});
  return source;
}

// The source's text is converted to UTF-16LE just to be measured, which makes the figure
// comparable with that of a UMD book. Titles are not counted.
double TextMiB(const test::JarSource& source) {
  size_t bytes = 0;
  for (const test::JarChapterSource& chapter : source.Chapters)
    bytes += test::Utf16Le(chapter.Text).size();
  return bytes / kMiB;
}

}  // namespace velisto::bench

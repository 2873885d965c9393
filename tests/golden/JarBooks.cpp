// JAR e-books in the nine maker layouts, each layout with the same variants.
#include <array>
#include <functional>
#include <random>

#include "golden/BookTexts.h"
#include "golden/GoldenBooks.h"
#include "platform/Charsets.h"
#include "support/JarWriter.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::golden {
namespace {

using namespace std::string_literals;
using test::JarChapterSource;
using test::JarSource;

// Layouts are numbered 0 to 8. The number also indexes kOtherClasses, so that array needs an entry
// for each layout.
constexpr int kLayouts = 9;
// The layout that copies its chapter entries as they are stored, so that
// they may be byte texts.
constexpr int kUndecodedLayout = 0;

// Reader classes the layouts are also known by: other letter case, and the
// second class names of layouts 3 and 5.
constexpr std::array kOtherClasses = {"TOLVEXBOOK", "mobilet.memidlet",  "JAVABOOK.JAVABOOK",
                                      "MBook",      "phonebook",         "Form",
                                      "JAVABOOK",   "JavaBook.JavaBook", "EBook.EBook"};

// Expects bare line feeds: a carriage return already there is kept, and a second one is added.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) c == '\n' ? out += "\r\n" : out += c;
  return out;
}

// Goes by way of UTF-16, the form both code page functions share. The line breaks are changed
// first, while the text is still UTF-8.
std::string InCodePage(const std::string& utf8, int codePage) {
  return EncodeFromUtf16(DecodeToUtf16(WithCrLf(utf8), kCodePageUtf8), codePage);
}

// Writes each unit high byte first, so U+5B8B becomes 5B 8B, and a surrogate pair becomes four
// bytes. No byte order mark is added; the caller puts it in front.
std::string Utf16Be(const std::string& utf8) {
  std::string out;
  for (char16_t unit : DecodeToUtf16(WithCrLf(utf8), kCodePageUtf8)) {
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xFF);
  }
  return out;
}

// Takes its text from the shared generator, so the order of the calls decides what each chapter
// holds. Inside braces C++ evaluates from left to right, which keeps the lists of chapters below
// repeatable. Entry stays unset unless AsBytes or a variant fills it.
JarChapterSource Chapter(std::string title, Passage passage, std::mt19937& random,
                         std::string extension = "") {
  return {std::move(title), TextOf(passage, random), std::nullopt, std::move(extension)};
}

// The chapters stored as byte texts where the layout keeps them undecoded.
JarSource AsBytes(JarSource book, int model,
                  const std::function<std::string(const std::string&)>& encode) {
  // Other layouts get the book unchanged, so the byte variants exist there too, as ordinary texts.
  if (model != kUndecodedLayout) return book;
  for (JarChapterSource& chapter : book.Chapters) chapter.Entry = encode(chapter.Text);
  return book;
}

struct Variant {
  const char* Name;
  const char* FileName;  // "%s" is the book's id
  std::function<JarSource(int model, std::mt19937& random)> Make;
};

JarSource Book(std::string title, std::vector<JarChapterSource> chapters,
               std::string readerClass = "") {
  return {0, std::move(title), std::move(chapters), std::move(readerClass)};
}

// The order of this list is part of the books: JarBooks seeds each one by its position, so a
// variant put in, taken out or moved gives other random texts to books after it, in later layouts
// as well.
const std::vector<Variant>& Variants() {
  using P = Passage;
  static const std::vector<Variant> variants = {
      {"short", "%s.jar",
       [](int, std::mt19937& r) {
         return Book("宋词", {Chapter("水调歌头", P::Poem, r), Chapter("如梦令", P::Prose, r)});
       }},
      {"mixed", "%s.jar",
       [](int, std::mt19937& r) {
         JarSource book = Book("杂编", {});
         std::string previous;
         for (int c = 0; c < 5; ++c) {
           // Each title is made with the one before it at hand, so the titles must be drawn in
           // order, and each before its chapter's passage.
           previous = TitleOf(static_cast<TitleStyle>(Pick(r, kTitleStyles)), c + 1, previous, r);
           book.Chapters.push_back(Chapter(previous, static_cast<P>(Pick(r, kPassages)), r));
         }
         return book;
       }},
      {"odd-titles", "%s.jar",
       [](int, std::mt19937& r) {
         JarSource book = Book("怪题", {});
         for (TitleStyle style :
              {TitleStyle::Forbidden, TitleStyle::OutsideGbk, TitleStyle::NearNameLimit,
               TitleStyle::PastNameLimit, TitleStyle::Big5Only, TitleStyle::Dots})
           book.Chapters.push_back(Chapter(BookTitleOf(style, 1), P::Poem, r));
         book.Chapters.push_back(Chapter("甲,乙,丙", P::Poem, r));
         return book;
       }},
      {"long", "%s.jar",
       [](int, std::mt19937& r) {
         return Book("长卷", {Chapter("上", P::Long, r), Chapter("中", P::Long, r),
                              Chapter("下", P::Poem, r)});
       }},
      {"html", "%s.jar",
       [](int, std::mt19937& r) {
         // Extension and content are set against each other: the third chapter is HTML without an
         // extension, and the fourth has its extension in capitals.
         return Book("网页",
                     {Chapter("页一", P::Html, r, ".htm"), Chapter("页二", P::Html, r, ".html"),
                      Chapter("文三", P::Html, r), Chapter("页四", P::Html, r, ".HTM")});
       }},
      {"empty", "%s.jar",
       [](int, std::mt19937& r) {
         // Two chapters share a title, the first of them empty, and the third has no title.
         return Book("空章", {Chapter("同名", P::Empty, r), Chapter("同名", P::Poem, r),
                              Chapter("", P::Prose, r)});
       }},
      {"book-title", "宋词-%s.jar",
       [](int, std::mt19937& r) {
         return Book(BookTitleOf(TitleStyle::OutsideGbk, 2), {Chapter("一", P::Prose, r)});
       }},
      {"many", "%s.jar",
       [](int, std::mt19937& r) {
         JarSource book = Book("多章", {});
         // Twelve chapters bring in numbers of two digits: in an order by text, chapter 10 would
         // come before chapter 2.
         for (int c = 0; c < 12; ++c)
           book.Chapters.push_back(Chapter("第" + std::to_string(c + 1) + "节", P::Poem, r));
         return book;
       }},
      {"odd-name", "问:答*何?%s.jar",
       [](int, std::mt19937& r) {
         return Book(BookTitleOf(TitleStyle::Forbidden, 3), {Chapter("一", P::Mixed, r)});
       }},
      {"gbk-bytes", "%s.jar",
       [](int model, std::mt19937& r) {
         const JarSource book =
             Book("国标", {Chapter("甲", P::Prose, r), Chapter("乙", P::HalfWidthMarks, r),
                           Chapter("丙", P::Layout, r)});
         return AsBytes(book, model,
                        [](const std::string& t) { return InCodePage(t, kCodePageGbk); });
       }},
      {"big5-bytes", "%s.jar",
       [](int model, std::mt19937& r) {
         const JarSource book =
             Book("大五碼", {Chapter("甲", P::Traditional, r), Chapter("乙", P::Big5Only, r),
                             Chapter("丙", P::Prose, r)});
         return AsBytes(book, model,
                        [](const std::string& t) { return InCodePage(t, kCodePageBig5); });
       }},
      {"marked-bytes", "%s.jar",
       [](int model, std::mt19937& r) {
         JarSource book =
             Book("标记", {Chapter("八位", P::OutsideGbk, r), Chapter("大端", P::Prose, r),
                           Chapter("问号", P::Poem, r), Chapter("无记", P::Poem, r)});
         // Only the undecoded layout gets the entries below, each with a different start;
         // elsewhere the four chapters stay plain texts.
         if (model != kUndecodedLayout) return book;
         std::vector<JarChapterSource>& c = book.Chapters;
         c[0].Entry = "\xEF\xBB\xBF" + WithCrLf(c[0].Text);
         c[1].Entry = "\xFE\xFF" + Utf16Be(c[1].Text);
         // After the little-endian mark come 3F 00, a question mark in UTF-16. The s suffix is
         // needed: as a plain C string the literal would end at its zero byte and lose it.
         c[2].Entry = "\xFF\xFE\x3F\x00"s + test::Utf16Le(WithCrLf(c[2].Text));
         c[3].Entry = WithCrLf(c[3].Text);  // UTF-8 without a mark reads as GBK
         return book;
       }},
      {"other-class", "%s.jar",
       [](int model, std::mt19937& r) {
         return Book("别类", {Chapter("一", P::Poem, r), Chapter("二", P::Prose, r)},
                     kOtherClasses[static_cast<size_t>(model)]);
       }},
  };
  return variants;
}

// The pattern must hold "%s": without it find gives npos, and replace throws. For the id j0-short,
// "%s.jar" becomes "j0-short.jar".
std::string FileNameOf(const char* pattern, const std::string& id) {
  std::string name = pattern;
  name.replace(name.find("%s"), 2, id);
  return name;
}

}  // namespace

// Makes every variant for every layout by writing a real JAR and reading its bytes back. The one
// path is used again for each book, so the bytes must be read before the next is written.
std::vector<GoldenBook> JarBooks() {
  test::TempDir dir;
  const std::string path = dir / "book.jar";
  std::vector<GoldenBook> books;
  for (int model = 0; model < kLayouts; ++model) {
    for (const Variant& variant : Variants()) {
      // Each book has a generator of its own, so how much one draws does not affect the next. The
      // seed grows with the layout and the books made so far: with 13 variants, the first book of
      // layout 1 gets 100 + 13 = 113.
      std::mt19937 random(static_cast<unsigned>(model * 100 + books.size()));
      JarSource source = variant.Make(model, random);
      // Set here for all variants, which therefore need not put their layout into the source
      // themselves.
      source.Model = model;
      test::WriteJar(path, source);
      const std::string id = "j" + std::to_string(model) + "-" + variant.Name;
      // Slice is not given and keeps its default, kEverySlice.
      books.push_back({id, "jar-" + std::to_string(model), FileNameOf(variant.FileName, id),
                       test::ReadFileBytes(path)});
    }
  }
  return books;
}

}  // namespace velisto::golden

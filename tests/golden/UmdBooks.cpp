// UMD text and picture books, each made from a row of choices.
#include <array>
#include <cstdio>
#include <functional>
#include <random>

#include "golden/BookTexts.h"
#include "golden/GoldenBooks.h"
#include "support/Pictures.h"
#include "support/UmdWriter.h"

namespace velisto::golden {
namespace {

using test::UmdSource;

constexpr int kGeneratedTextBooks = 96;

constexpr std::array kBookTitles = {
    TitleStyle::Plain,    TitleStyle::Empty,         TitleStyle::Forbidden, TitleStyle::OutsideGbk,
    TitleStyle::Big5Only, TitleStyle::NearNameLimit, TitleStyle::Spaces,    TitleStyle::Numbered};
constexpr std::array kChapterCounts = {1, 2, 3, 4, 5, 7, 10};
constexpr std::array<std::size_t, 3> kBlockBytes = {32768, 4096, 1000};

// No cover, each picture kind, and bytes that are no picture.
const std::array<std::function<std::string()>, 6> kCovers = {
    [] { return std::string(); },
    test::Jpeg,
    test::Png,
    test::Gif,
    test::Bmp,
    [] { return std::string("no picture at all"); }};

std::string FileNameOf(const std::string& id, int choice) {
  static constexpr std::array kPatterns = {"%s.umd", "书-%s.umd", "%s.UMD", "%s 空格.umd"};
  std::string name = kPatterns[static_cast<size_t>(choice) % kPatterns.size()];
  name.replace(name.find("%s"), 2, id);
  return name;
}

std::string Numbered(const char* prefix, int n) {
  char id[16];
  std::snprintf(id, sizeof id, "%s%03d", prefix, n);
  return id;
}

// Half the chapters take a plain or numbered title, the rest any style.
TitleStyle ChapterTitleStyle(std::mt19937& random) {
  if (Pick(random, 2) == 0) return Pick(random, 2) ? TitleStyle::Plain : TitleStyle::Numbered;
  return static_cast<TitleStyle>(Pick(random, kTitleStyles));
}

// Each choice of book i cycles at a pace of its own (the title with every
// book, the cover every second one, the block size every third), so that
// the books pair the choices in many ways; the chapters are drawn at random.
UmdSource GeneratedTextBook(int i) {
  std::mt19937 random(1000 + static_cast<unsigned>(i));
  UmdSource book;
  book.Title = BookTitleOf(kBookTitles[static_cast<size_t>(i) % kBookTitles.size()], i);
  book.Author = (i / 8) % 3 == 2 ? "" : (i % 2 ? "陶渊明" : "佚名 等");
  book.Cover = kCovers[static_cast<size_t>(i / 2) % kCovers.size()]();
  book.BlockTextBytes = kBlockBytes[static_cast<size_t>(i / 3) % kBlockBytes.size()];
  book.ContentLength = i % 5 != 4;
  const int chapters = kChapterCounts[static_cast<size_t>(i) % kChapterCounts.size()];
  std::string previous = "序";
  for (int c = 0; c < chapters; ++c) {
    std::string title = TitleOf(ChapterTitleStyle(random), c + 1, previous, random);
    std::string text = TextOf(static_cast<Passage>(Pick(random, kPassages)), random);
    previous = title;
    book.Chapters.push_back({std::move(title), std::move(text)});
  }
  return book;
}

UmdSource Chapters(int count, const std::function<test::UmdChapterSource(int)>& chapter) {
  UmdSource book;
  book.Title = "特例";
  for (int c = 0; c < count; ++c) book.Chapters.push_back(chapter(c));
  return book;
}

// Books that stand for one case each.
struct SpecialBook {
  std::string Id;
  std::string FileName;  // empty: the id and ".umd"
  std::function<UmdSource()> Make;
};

std::string LongFileName() {
  std::string name;
  for (int i = 0; i < 83; ++i) name += "长";
  return name + ".umd";  // 253 bytes: the output's name must be cut
}

const std::vector<SpecialBook>& SpecialTextBooks() {
  static const std::vector<SpecialBook> books = {
      {"u-many", "",
       [] {
         return Chapters(14, [](int c) {
           std::mt19937 random(static_cast<unsigned>(c));
           return test::UmdChapterSource{"第" + std::to_string(c + 1) + "回",
                                         TextOf(Passage::Poem, random)};
         });
       }},
      {"u-huge", "",
       [] {
         std::mt19937 random(7);
         std::string text;
         while (text.size() < 100000) text += TextOf(Passage::Long, random);
         UmdSource book = Chapters(1, [&](int) { return test::UmdChapterSource{"长篇", text}; });
         book.Chapters.push_back({"尾声", TextOf(Passage::Poem, random)});
         return book;
       }},
      {"u-same-titles", "",
       [] {
         return Chapters(5, [](int c) {
           std::mt19937 random(static_cast<unsigned>(c));
           return test::UmdChapterSource{"同名", TextOf(Passage::Prose, random)};
         });
       }},
      {"u-empty-titles", "",
       [] {
         return Chapters(4, [](int c) {
           std::mt19937 random(static_cast<unsigned>(c));
           return test::UmdChapterSource{"", TextOf(Passage::Poem, random)};
         });
       }},
      {"u-empty-texts", "",
       [] {
         return Chapters(3, [](int c) {
           return test::UmdChapterSource{"空" + std::to_string(c), ""};
         });
       }},
      {"u-no-chapters", "", [] { return Chapters(0, nullptr); }},
      {"u-long-name", LongFileName(),
       [] {
         std::mt19937 random(11);
         return Chapters(2, [&](int) {
           return test::UmdChapterSource{BookTitleOf(TitleStyle::NearNameLimit, 1),
                                         TextOf(Passage::Prose, random)};
         });
       }},
  };
  return books;
}

// A picture book's pictures, one letter each: J JPEG, P PNG, G GIF, B BMP,
// X a block that is no picture.
std::vector<std::string> PicturesOf(const std::string& letters) {
  std::vector<std::string> pictures;
  for (char letter : letters) {
    switch (letter) {
      case 'J':
        pictures.push_back(test::Jpeg());
        break;
      case 'P':
        pictures.push_back(test::Png());
        break;
      case 'G':
        pictures.push_back(test::Gif());
        break;
      case 'B':
        pictures.push_back(test::Bmp());
        break;
      default:
        pictures.push_back("not a picture " + std::string(1, letter));
        break;
    }
  }
  return pictures;
}

struct PictureRow {
  const char* Pictures;
  int Cover;  // into kCovers
  TitleStyle Title;
  const char* Author;
};

// All of one kind (a fixed-layout EPUB can take JPEG, PNG and GIF, not BMP),
// mixes, blocks that are no picture, and titles that make odd names.
constexpr PictureRow kPictureRows[] = {
    {"JJJ", 1, TitleStyle::Plain, "画者"},
    {"J", 0, TitleStyle::Numbered, ""},
    {"PP", 0, TitleStyle::Plain, "画者"},
    {"PPPP", 2, TitleStyle::Spaces, "画者"},
    {"GG", 2, TitleStyle::Plain, ""},
    {"G", 3, TitleStyle::OutsideGbk, "画者"},
    {"JPG", 3, TitleStyle::Plain, "画者"},
    {"GPJ", 1, TitleStyle::Forbidden, "画者"},
    {"PJPJ", 0, TitleStyle::Big5Only, "画者"},
    {"JGJG", 4, TitleStyle::Plain, "画者"},
    {"JPGJPG", 5, TitleStyle::NearNameLimit, ""},
    {"BB", 4, TitleStyle::Plain, "画者"},
    {"B", 0, TitleStyle::Empty, "画者"},
    {"JBP", 1, TitleStyle::Plain, "画者"},
    {"BJGB", 0, TitleStyle::Dots, "画者"},
    {"JXP", 2, TitleStyle::Plain, "画者"},
    {"XJ", 0, TitleStyle::Plain, ""},
    {"PXXG", 1, TitleStyle::Control, "画者"},
    {"X", 1, TitleStyle::Plain, "画者"},
    {"XX", 0, TitleStyle::Plain, "画者"},
    {"JPJPJPJPJPJPJPJPJPJPJPJPJPJPJP", 2, TitleStyle::Plain, "画者"},
};

}  // namespace

std::vector<GoldenBook> UmdTextBooks() {
  std::vector<GoldenBook> books;
  for (int i = 0; i < kGeneratedTextBooks; ++i) {
    const std::string id = Numbered("u", i + 1);
    books.push_back({id, "umd-text", FileNameOf(id, i), test::WriteUmd(GeneratedTextBook(i))});
  }
  for (const SpecialBook& special : SpecialTextBooks()) {
    const std::string name = special.FileName.empty() ? special.Id + ".umd" : special.FileName;
    books.push_back({special.Id, "umd-text", name, test::WriteUmd(special.Make())});
  }
  return books;
}

std::vector<GoldenBook> UmdPictureBooks() {
  std::vector<GoldenBook> books;
  int n = 0;
  for (const PictureRow& row : kPictureRows) {
    ++n;
    UmdSource book;
    book.Title = BookTitleOf(row.Title, n);
    book.Author = row.Author;
    book.Cover = kCovers[static_cast<size_t>(row.Cover)]();
    book.Pictures = PicturesOf(row.Pictures);
    const std::string id = Numbered("p", n);
    books.push_back({id, "umd-picture", id + ".umd", test::WritePictureUmd(book)});
  }
  return books;
}

}  // namespace velisto::golden

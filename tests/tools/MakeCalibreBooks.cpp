// Writes the books the calibre plugin's tests read, and books.json: what
// each one should give in calibre (title, author, chapter titles in order,
// cover, pictures, the reason of a file that is no book).
// Usage: make-calibre-books FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/JarWriter.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace {

using json = nlohmann::json;
using velisto::test::JarSource;
using velisto::test::UmdSource;

std::string U32(std::uint32_t v) { return velisto::test::U32(v); }

// A 2 x 2 picture of 24-bit pixels that every image library opens: the
// kind of page calibre's comic input would leave out.
std::string Bmp(std::uint8_t shade) {
  const std::string row = std::string(6, static_cast<char>(shade)) + std::string(2, '\0');
  const std::string pixels = row + row;
  const std::string info =
      U32(40) + U32(2) + U32(2) + velisto::test::U16(1) + velisto::test::U16(24) + U32(0) +
      U32(static_cast<std::uint32_t>(pixels.size())) + U32(2835) + U32(2835) + U32(0) + U32(0);
  return "BM" + U32(static_cast<std::uint32_t>(14 + info.size() + pixels.size())) + U32(0) +
         U32(14 + 40) + info + pixels;
}

json ChapterTitles(const std::vector<velisto::test::UmdChapterSource>& chapters) {
  json titles = json::array();
  for (const auto& chapter : chapters) titles.push_back(chapter.Title);
  return titles;
}

struct Books {
  std::string Folder;
  json Manifest = json::array();

  void Umd(const std::string& file, const UmdSource& source, json expected) {
    velisto::test::WriteFileBytes(Folder + "/" + file, velisto::test::WriteUmd(source));
    Add(file, source.Title, source.Author, std::move(expected));
  }

  void Add(const std::string& file, const std::string& title, const std::string& author,
           json expected) {
    expected["file"] = file;
    if (!expected.contains("reason")) {
      expected["title"] = title;
      expected["author"] = author;
    }
    Manifest.push_back(std::move(expected));
  }
};

UmdSource Novel() {
  UmdSource book;
  book.Title = "红楼梦";
  book.Author = "曹雪芹";
  book.Descriptions = {"1791", "12", "1", "古典小说", "萃文书屋"};
  book.Cover = velisto::test::Jpeg();
  book.Chapters = {
      {"第一回 甄士隐梦幻识通灵", "此开卷第一回也。\n作者自云：曾历过一番梦幻之后。\n"},
      {"第二回 贾夫人仙逝扬州城", "诗云：一局输赢料不真。\n香销茶尽尚逡巡。\n"},
      {"第三回 托内兄如海荐西宾", "却说雨村忙回头看时。\n不是别人。\n"},
  };
  return book;
}

UmdSource Traditional() {
  UmdSource book;
  book.Title = "紅樓夢選";
  book.Author = "曹雪芹";
  book.Chapters = {
      {"第一回", "話說甄士隱夢幻識通靈。\n"},
      {"第二回", "賈夫人仙逝揚州城。\n"},
  };
  return book;
}

UmdSource Comic(std::vector<std::string> pictures) {
  UmdSource book;
  book.Title = "山水画册";
  book.Author = "画家";
  book.Cover = velisto::test::Png();
  book.Pictures = std::move(pictures);
  return book;
}

// Cut short in its third content block: the first chapters are whole.
std::string Damaged() {
  UmdSource book = Novel();
  book.Title = "残本";
  book.BlockTextBytes = 32;
  const std::string whole = velisto::test::WriteUmd(book);
  return whole.substr(0, whole.size() * 2 / 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make-calibre-books FOLDER\n", stderr);
    return 2;
  }
  Books books{argv[1]};
  std::filesystem::create_directories(books.Folder);

  const UmdSource novel = Novel();
  books.Umd("novel.umd", novel,
            {{"chapters", ChapterTitles(novel.Chapters)},
             {"cover", true},
             {"publisher", "萃文书屋"},
             {"published", "1791-12-01"},
             {"kind", "古典小说"},
             {"text", "作者自云：曾历过一番梦幻之后。"}});
  UmdSource plain;
  plain.Title = "标点";
  plain.Chapters = {{"一", "他说:\"好!\"\n"}};
  books.Umd("punctuation.umd", plain,
            {{"chapters", ChapterTitles(plain.Chapters)},
             {"cover", false},
             {"text", "他说:\"好!\""},
             {"cleaned", "他说：“好！”"}});
  const UmdSource traditional = Traditional();
  books.Umd("traditional.umd", traditional,
            {{"chapters", ChapterTitles(traditional.Chapters)},
             {"cover", false},
             {"text", "話說甄士隱夢幻識通靈"},
             {"simplified", "话说甄士隐梦幻识通灵"},
             {"simplified_title", "红楼梦选"}});
  books.Umd("comic.umd", Comic({velisto::test::Jpeg(), velisto::test::Png(), velisto::test::Gif()}),
            {{"cover", true}, {"pictures", 3}});
  books.Umd("bmp-comic.umd", Comic({Bmp(0x20), Bmp(0xC0)}), {{"cover", true}, {"pictures", 2}});
  // Pages that begin as pictures and hold nothing more: a comic archive
  // takes them, no image library opens them.
  const std::string cutBmp = Bmp(0x80).substr(0, 30);
  books.Umd("cut-bmp-comic.umd", Comic({Bmp(0x20), cutBmp, "\xFF\xD8\xFF"}),
            {{"cover", true}, {"pictures", 1}});
  books.Umd("broken-pages.umd", Comic({"\xFF\xD8\xFF", "GIF89a"}),
            {{"cover", true}, {"unreadable", true}});
  books.Umd("cut-bmp-pages.umd", Comic({cutBmp}), {{"cover", true}, {"unreadable", true}});

  // Covers a converted book does not show: calibre's library keeps the ones
  // that are pictures (a BMP, as a JPEG) and no bytes that merely begin as
  // one (a JPEG's first bytes, a BMP's header without its pixels).
  const struct {
    std::string Name, Cover;
    bool Kept;
  } covers[] = {{"bad-cover", "\xFF\xD8\xFF\xE0 no JPEG follows", false},
                {"cut-bmp-cover", Bmp(0x60).substr(0, 54), false},
                {"bmp-cover", Bmp(0x60), true}};
  for (const auto& cover : covers) {
    UmdSource book = Traditional();
    book.Title = cover.Name;
    book.Cover = cover.Cover;
    books.Umd(cover.Name + ".umd", book,
              {{"chapters", ChapterTitles(book.Chapters)}, {"cover", cover.Kept}});
  }

  for (int model = 0; model <= 8; ++model) {
    JarSource jar;
    jar.Model = model;
    jar.Title = "宋词三首";
    jar.Chapters = {{"水调歌头", "明月几时有，把酒问青天。\n"},
                    {"念奴娇", "大江东去，浪淘尽。\n"},
                    {"声声慢", "寻寻觅觅，冷冷清清。\n"}};
    const std::string file = "songs-" + std::to_string(model) + ".jar";
    velisto::test::WriteJar(books.Folder + "/" + file, jar);
    // Layouts 1 and 8 keep no title: the file names the book.
    const std::string title =
        model == 1 || model == 8 ? file.substr(0, file.size() - 4) : jar.Title;
    books.Add(file, title, "", {{"chapters", {"水调歌头", "念奴娇", "声声慢"}}, {"cover", false}});
  }

  // An old layout-0 book whose chapter is Big5 bytes: "中文" in Big5.
  JarSource big5;
  big5.Title = "繁體";
  big5.Chapters = {{"第一章", "", std::string("\xA4\xA4\xA4\xE5\r\n")}};
  velisto::test::WriteJar(books.Folder + "/big5.jar", big5);
  books.Add("big5.jar", "繁體", "",
            {{"chapters", {"第一章"}}, {"cover", false}, {"big5_text", "中文"}});

  velisto::test::WriteFileBytes(books.Folder + "/damaged.umd", Damaged());
  // Converted only when asked to, with a first part of the chapters.
  books.Add("damaged.umd", "残本", "曹雪芹",
            {{"damaged", true}, {"chapters", ChapterTitles(novel.Chapters)}});
  velisto::test::WriteZip(books.Folder + "/game.jar",
                          {{"META-INF/MANIFEST.MF", "MIDlet-1: Game, icon.png, Game\r\n"}});
  books.Add("game.jar", "", "", {{"reason", "not a JAR e-book of a known layout"}});

  velisto::test::WriteFileBytes(books.Folder + "/books.json", books.Manifest.dump(2) + "\n");
  return 0;
}

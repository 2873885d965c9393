// Writes the sample books in samples/ from public-domain classical poems.
// Usage: make-sample-books SAMPLES_DIR
#include <cstdio>
#include <string>

#include "support/JarWriter.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace {

using velisto::test::UmdSource;

UmdSource TangPoems() {
  UmdSource book;
  book.Title = "唐诗五首";
  book.Author = "李白 等";
  // Each text opens with the poet's name on a line of its own, as the book's author field names
  // just one of them. The chapter title is not repeated in the text.
  book.Chapters = {
      {"静夜思", "李白\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n"},
      {"春晓", "孟浩然\n春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。\n"},
      {"登鹳雀楼", "王之涣\n白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n"},
      {"相思", "王维\n红豆生南国，春来发几枝。\n愿君多采撷，此物最相思。\n"},
      {"江雪", "柳宗元\n千山鸟飞绝，万径人踪灭。\n孤舟蓑笠翁，独钓寒江雪。\n"},
  };
  return book;
}

UmdSource BookOfSongs() {
  UmdSource book;
  book.Title = "诗经选";
  book.Author = "佚名";
  // No poet's line here: the texts start with the first verse. The adjacent literals of a chapter
  // join into one string, so the \n at the end of each is what separates the lines.
  book.Chapters = {
      {"关雎",
       "关关雎鸠，在河之洲。窈窕淑女，君子好逑。\n"
       "参差荇菜，左右流之。窈窕淑女，寤寐求之。\n"
       "求之不得，寤寐思服。悠哉悠哉，辗转反侧。\n"
       "参差荇菜，左右采之。窈窕淑女，琴瑟友之。\n"
       "参差荇菜，左右芼之。窈窕淑女，钟鼓乐之。\n"},
      {"蒹葭",
       "蒹葭苍苍，白露为霜。所谓伊人，在水一方。\n"
       "溯洄从之，道阻且长。溯游从之，宛在水中央。\n"
       "蒹葭萋萋，白露未晞。所谓伊人，在水之湄。\n"
       "溯洄从之，道阻且跻。溯游从之，宛在水中坻。\n"
       "蒹葭采采，白露未已。所谓伊人，在水之涘。\n"
       "溯洄从之，道阻且右。溯游从之，宛在水中沚。\n"},
      {"桃夭",
       "桃之夭夭，灼灼其华。之子于归，宜其室家。\n"
       "桃之夭夭，有蕡其实。之子于归，宜其家室。\n"
       "桃之夭夭，其叶蓁蓁。之子于归，宜其家人。\n"},
  };
  return book;
}

// The same poems in each family of JAR layouts: record index with and
// without version, the text index and the title-line index.
velisto::test::JarSource SongPoems(int model) {
  // Only the model differs between calls; title and chapters stay the same, so the JARs made from
  // them can be compared by layout alone.
  velisto::test::JarSource book;
  book.Model = model;
  book.Title = "宋词二首";
  book.Chapters = {
      {"水调歌头", "苏轼\n明月几时有？把酒问青天。\n不知天上宫阙，今夕是何年。\n"},
      {"如梦令", "李清照\n常记溪亭日暮，沉醉不知归路。\n兴尽晚回舟，误入藕花深处。\n"},
  };
  return book;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-books SAMPLES_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  velisto::test::WriteFileBytes(dir + "/tang-poems.umd", velisto::test::WriteUmd(TangPoems()));
  velisto::test::WriteFileBytes(dir + "/book-of-songs.umd", velisto::test::WriteUmd(BookOfSongs()));
  // Each name starts with a slash because it is appended directly to the folder. The models 6, 2,
  // 1 and 8 pick the layouts; a further sample needs just another row.
  const struct {
    const char* name;
    int model;
  } jars[] = {{"/song-lyrics-javabook.jar", 6},
              {"/song-lyrics-javabook-old.jar", 2},
              {"/song-lyrics-mobilet.jar", 1},
              {"/song-lyrics-ebook.jar", 8}};
  for (const auto& jar : jars) velisto::test::WriteJar(dir + jar.name, SongPoems(jar.model));
  return 0;
}

// Simplified and traditional characters by words, through velisto-convert:
// chapters, titles and metadata alike, in every kind of output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Charsets.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::Files;
using test::TempDir;

// Words whose characters stand for several, each as the forms give it.
struct Words {
  // The column most cases start from, and the one the conversions back to simplified must give.
  std::string Simplified;
  std::string Traditional;  // OpenCC's standard forms
  std::string Taiwan;
  std::string HongKong;
};
// Some rows hold a character that changes in another row but not in theirs: 皇后 keeps 后 while 后来
// becomes 後來, and 范仲淹 keeps 范 while 范围 becomes 範圍, so mapping character by character cannot pass.
// Rows 0, 3 and 6 also make the titles, file names and author below, so moving them changes those.
// The other columns must map back to the first, since some cases start from them.
const Words kWords[] = {
    {"头发", "頭髮", "頭髮", "頭髮"},         {"干部", "幹部", "幹部", "幹部"},
    {"皇后", "皇后", "皇后", "皇后"},         {"关系", "關係", "關係", "關係"},
    {"联系", "聯繫", "聯繫", "聯繫"},         {"一只", "一隻", "一隻", "一隻"},
    {"钟情", "鍾情", "鍾情", "鍾情"},         {"人云亦云", "人云亦云", "人云亦云", "人云亦云"},
    {"复杂", "複雜", "複雜", "複雜"},         {"范围", "範圍", "範圍", "範圍"},
    {"范仲淹", "范仲淹", "范仲淹", "范仲淹"}, {"发现", "發現", "發現", "發現"},
    {"里面", "裏面", "裡面", "裏面"},         {"台风", "颱風", "颱風", "颱風"},
    {"系统", "系統", "系統", "系統"},         {"复习", "複習", "複習", "複習"},
    {"冲突", "衝突", "衝突", "衝突"},         {"制度", "制度", "制度", "制度"},
    {"余额", "餘額", "餘額", "餘額"},         {"获得", "獲得", "獲得", "獲得"},
    {"几个", "幾個", "幾個", "幾個"},         {"征求", "徵求", "徵求", "徵求"},
    {"注释", "註釋", "註釋", "註釋"},         {"周末", "週末", "週末", "週末"},
    {"面条", "麪條", "麵條", "麪條"},         {"台湾", "臺灣", "臺灣", "台灣"},
    {"反复", "反覆", "反覆", "反覆"},         {"制造", "製造", "製造", "製造"},
    {"卷起", "捲起", "捲起", "捲起"},         {"胡须", "鬍鬚", "鬍鬚", "鬍鬚"},
    {"忧郁", "憂鬱", "憂鬱", "憂鬱"},         {"汇集", "彙集", "彙集", "彙集"},
    {"收获", "收穫", "收穫", "收穫"},         {"舍得", "捨得", "捨得", "捨得"},
    {"占据", "佔據", "佔據", "佔據"},         {"朱砂", "硃砂", "硃砂", "硃砂"},
    {"干燥", "乾燥", "乾燥", "乾燥"},         {"后来", "後來", "後來", "後來"},
    {"钟表", "鐘錶", "鐘錶", "鐘錶"},
};

// The member pointer picks the column, so source and expected text come from the same loop and
// differ only in the words. A full-width comma follows each word, the last one too, and keeps
// neighbouring rows from running together into other words.
std::string Joined(std::string Words::*form) {
  std::string text;
  for (const Words& w : kWords) text += w.*form + "，";
  return text;
}

// A book of the words, titled and with a chapter titled by them too.
std::string WordsBook(std::string Words::*form) {
  test::UmdSource source;
  // In the simplified column this gives 头发关系, from rows 0 and 3; a merged file is named after its
  // mapped form.
  source.Title = kWords[0].*form + kWords[3].*form;
  source.Author = kWords[6].*form;
  source.Chapters = {{"第一章 " + kWords[0].*form, Joined(form)}};
  return test::WriteUmd(source);
}

// The caller must already have written book.umd into the folder of run; the output lands in out
// beside it. Each setting gets a --set of its own, and the book's name comes last.
test::ProgramResult Convert(const TempDir& run, const std::vector<std::string>& settings) {
  std::vector<std::string> args = {"--no-config", "-q", "-o", "out"};
  for (const std::string& s : settings) args.insert(args.end(), {"--set", s});
  args.push_back("book.umd");
  return test::RunProgram(VELISTO_CONVERT_BIN, args, run.Path());
}

// Expected texts are built in UTF-8, so they are recoded before they are compared byte for byte
// with a GBK or Big5 file.
std::string In(std::string_view utf8, int codePage) {
  return Recode(utf8, kCodePageUtf8, codePage);
}

TEST(ScriptMappingTest, ChaptersAndTheirTitlesAreMappedByWordsInEveryEncoding) {
  // The book is filled from the column in from, to is the column that must come out, and codePage
  // is the encoding expected of the bytes in the file.
  const struct {
    const char* name;
    std::string Words::*from;
    std::vector<std::string> settings;
    std::string Words::*to;
    int codePage;
  } cases[] = {
      {"traditional, UTF-8",
       &Words::Simplified,
       {"CodePageOut=traditional", "TextFormat=2"},
       &Words::Traditional,
       kCodePageUtf8},
      {"traditional, GBK",
       &Words::Simplified,
       {"CodePageOut=traditional"},
       &Words::Traditional,
       kCodePageGbk},
      {"Big5: Taiwan's forms",
       &Words::Simplified,
       {"CodePageOut=big5"},
       &Words::Taiwan,
       kCodePageBig5},
      {"Taiwan, UTF-8",
       &Words::Simplified,
       {"CodePageOut=taiwan", "TextFormat=2"},
       &Words::Taiwan,
       kCodePageUtf8},
      {"Hong Kong, UTF-8",
       &Words::Simplified,
       {"CodePageOut=hongkong", "TextFormat=2"},
       &Words::HongKong,
       kCodePageUtf8},
      {"default: simplified", &Words::Traditional, {}, &Words::Simplified, kCodePageGbk},
      {"simplified from Taiwan",
       &Words::Taiwan,
       {"CodePageIn=taiwan", "TextFormat=2"},
       &Words::Simplified,
       kCodePageUtf8},
      {"simplified from Hong Kong",
       &Words::HongKong,
       {"CodePageIn=hongkong", "TextFormat=2"},
       &Words::Simplified,
       kCodePageUtf8},
      {"keep",
       &Words::Traditional,
       {"CodePageOut=keep", "TextFormat=2"},
       &Words::Traditional,
       kCodePageUtf8},
      {"keep a simplified book",
       &Words::Simplified,
       {"CodePageOut=keep"},
       &Words::Simplified,
       kCodePageGbk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    test::WriteFileBytes(run / "book.umd", WordsBook(c.from));
    std::vector<std::string> settings = c.settings;
    // Asks for loose files instead of an archive, which is what FilesIn reads at out/book.
    settings.push_back("TextCompress=1");
    const test::ProgramResult r = Convert(run, settings);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const Files files = test::FilesIn(run / "out/book");
    // The member access binds before the plus, so this is the mapped first word and then the
    // extension: 第一章 頭髮.txt for the traditional cases. The name is looked up in UTF-8 whatever the
    // encoding of the text inside.
    const std::string name = "第一章 " + kWords[0].*c.to + ".txt";
    // Ends the test when the name is wrong, since at() below would throw on a key that is not
    // there.
    ASSERT_EQ(files.count(name), 1u) << testing::PrintToString(files);
    const std::string text = files.at(name);
    const std::string expected = Joined(c.to);
    // The whole file is compared, so a byte-order mark or an added line break would fail this too.
    EXPECT_EQ(text, c.codePage == kCodePageUtf8 ? expected : In(expected, c.codePage));
  }
}

// A merged file's title lines are mapped as its text is, and written in its
// encoding, Big5 too.
TEST(ScriptMappingTest, MergedTitleLinesAreMappedAndInTheFilesEncoding) {
  TempDir run;
  test::WriteFileBytes(run / "book.umd", WordsBook(&Words::Simplified));
  ASSERT_EQ(Convert(run, {"CodePageOut=big5", "TextMerge=3", "TextCompress=1"}).ExitCode, 0);
  const Files files = test::FilesIn(run / "out/book");
  // Merged output is named after the book's title, here 頭髮關係.txt, and not after the chapter.
  const std::string name = kWords[0].Taiwan + kWords[3].Taiwan + ".txt";
  ASSERT_EQ(files.count(name), 1u) << testing::PrintToString(files);
  // A merged chapter is its title line, CRLF, its text and CRLF. Recoding all of it at once checks
  // that title and text share one encoding.
  EXPECT_EQ(
      files.at(name),
      In("第一章 " + kWords[0].Taiwan + "\r\n" + Joined(&Words::Taiwan) + "\r\n", kCodePageBig5));
}

TEST(ScriptMappingTest, AnEpubsTitlesMetadataAndLanguageFollowTheMapping) {
  const struct {
    const char* codePageOut;
    std::string Words::*to;
    const char* language;
  } cases[] = {
      {"traditional", &Words::Traditional, "zh-TW"},
      {"hongkong", &Words::HongKong, "zh-HK"},
      {"default", &Words::Simplified, "zh-CN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePageOut);
    TempDir run;
    test::WriteFileBytes(run / "book.umd", WordsBook(&Words::Simplified));
    // OutputFormat=1 gives one EPUB named after the source file with .epub added, so its entries
    // are read as those of a ZIP.
    ASSERT_EQ(
        Convert(run, {"OutputFormat=1", std::string("CodePageOut=") + c.codePageOut}).ExitCode, 0);
    const Files entries = test::ZipFiles(run / "out/book.umd.epub");
    std::string opf, nav, chapter;
    // Entries are found by parts of their names, not by full paths, and the text of each one that
    // looks like a chapter is gathered into one string.
    for (const auto& [entry, bytes] : entries) {
      if (entry.ends_with(".opf")) opf = bytes;
      if (entry.ends_with("nav.xhtml")) nav = bytes;
      if (entry.find("chapter") != std::string::npos || entry.find("text/") != std::string::npos)
        chapter += bytes;
    }
    const std::string title = kWords[0].*c.to + kWords[3].*c.to;
    EXPECT_NE(opf.find("<dc:title>" + title + "</dc:title>"), std::string::npos) << opf;
    // Only the end of the creator element is matched, which leaves room for attributes in its
    // opening tag.
    EXPECT_NE(opf.find(">" + kWords[6].*c.to + "</dc:creator>"), std::string::npos) << opf;
    EXPECT_NE(opf.find(std::string("<dc:language>") + c.language), std::string::npos) << opf;
    EXPECT_NE(nav.find("第一章 " + kWords[0].*c.to), std::string::npos) << nav;
    // Words are looked for one at a time, so markup between them does no harm.
    for (const Words& w : kWords) EXPECT_NE(chapter.find(w.*c.to), std::string::npos) << w.*c.to;
  }
}

// With taiwan only the characters change, 软件 to 軟件; taiwan-idioms swaps the words too, 软件 to 軟體
// and 鼠标 to 滑鼠. The same book goes through both.
TEST(ScriptMappingTest, TaiwansWordsAreAChoiceOfTheirOwn) {
  TempDir run;
  test::UmdSource source;
  source.Chapters = {{"一", "软件和鼠标"}};
  test::WriteFileBytes(run / "book.umd", test::WriteUmd(source));
  ASSERT_EQ(Convert(run, {"CodePageOut=taiwan-idioms", "TextFormat=2", "TextCompress=1"}).ExitCode,
            0);
  EXPECT_EQ(test::FilesIn(run / "out/book").at("一.txt"), "軟體和滑鼠");
  // A folder of its own keeps the first run's 一.txt from being taken for this run's output.
  TempDir plain;
  test::WriteFileBytes(plain / "book.umd", test::WriteUmd(source));
  ASSERT_EQ(Convert(plain, {"CodePageOut=taiwan", "TextFormat=2", "TextCompress=1"}).ExitCode, 0);
  EXPECT_EQ(test::FilesIn(plain / "out/book").at("一.txt"), "軟件和鼠標");
}

}  // namespace
}  // namespace velisto

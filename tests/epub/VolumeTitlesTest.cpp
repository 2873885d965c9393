/*
 * Checks how a flat list of chapter titles becomes navigation grouped by volume, and how one title
 * is cut into its volume and chapter parts. Each list goes through NavigationOf, and the tree it
 * returns is read twice: Shown writes it as one line of text to compare, and CollectChapters
 * gathers the chapter numbers to show that grouping lost or moved none. The second test calls
 * SplitVolume directly, so a failure there points to the cutting of a title rather than to the
 * grouping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epub/VolumeTitles.h"

namespace velisto {
namespace {

// The navigation as text: "label@chapter", a volume's chapters after it in
// brackets.
std::string Shown(const std::vector<NavigationEntry>& entries) {
  // Each nested call starts with its own empty string, so " | " stands only between entries of one
  // level. The "@" is written even for a blank label, so an entry after one still gets its
  // separator.
  std::string out;
  for (const NavigationEntry& e : entries) {
    if (!out.empty()) out += " | ";
    out += e.Label + "@" + std::to_string(e.Chapter);
    if (!e.Chapters.empty()) out += " [" + Shown(e.Chapters) + "]";
  }
  return out;
}

// Every chapter once, in order, whatever the nesting.
void CollectChapters(const std::vector<NavigationEntry>& entries, std::vector<std::size_t>& out) {
  // An entry with nested chapters adds no number of its own, since it repeats that of its first
  // chapter: 上卷@1 holding @1 and @2 gives 1, 2 and not 1, 1, 2.
  for (const NavigationEntry& e : entries) {
    if (e.Chapters.empty())
      out.push_back(e.Chapter);
    else
      CollectChapters(e.Chapters, out);
  }
}

TEST(VolumeTitles, NavigationOfRealLookingTitleLists) {
  struct Case {
    const char* Name;
    std::vector<std::string> Titles;
    std::string Navigation;
  };
  // One volume with two chapters is enough for grouping: 下卷 with its single chapter is nested
  // because 上卷 has two, while three single 集 stay flat. A volume takes its label from the first
  // title of its run.
  const std::vector<Case> cases = {
      {"a book of chapters stays flat",
       {"第一章 初入江湖", "第二章 卷土重来", "第三章 上部分"},
       "第一章 初入江湖@1 | 第二章 卷土重来@2 | 第三章 上部分@3"},
      {"上/中/下卷 of a classic",
       {"上卷 第一回 宴桃园豪杰三结义", "上卷 第二回 张翼德怒鞭督邮",
        "下卷 第三回 议温明董卓叱丁原"},
       "上卷@1 [第一回 宴桃园豪杰三结义@1 | 第二回 张翼德怒鞭督邮@2] | "
       "下卷@3 [第三回 议温明董卓叱丁原@3]"},
      {"named volumes of a web novel, a prologue and an afterword at the top",
       {"楔子", "第一卷 风起云涌 第一章 少年", "第一卷 风起云涌 第二章 拜师",
        "第二卷：龙争虎斗 第三章 下山", "第二卷：龙争虎斗 第四章 卷土重来", "后记"},
       "楔子@1 | 第一卷 风起云涌@2 [第一章 少年@2 | 第二章 拜师@3] | "
       "第二卷：龙争虎斗@4 [第三章 下山@4 | 第四章 卷土重来@5] | 后记@6"},
      {"parts with Arabic and full-width numerals, glued to the chapter",
       {"第1部第1章 出发", "第1部第2章 路上", "第２部 第3章 到达"},
       "第1部@1 [第1章 出发@1 | 第2章 路上@2] | 第２部@3 [第3章 到达@3]"},
      {"the volume alone as a chapter, named later",
       {"第一卷 风起云涌", "第一卷 风起云涌 第一章 少年", "第一卷 楔子"},
       "第一卷 风起云涌@1 [风起云涌@1 | 第一章 少年@2 | 楔子@3]"},
      {"a volume heading chapter of the marker alone",
       {"卷一", "卷一 第一回 开篇", "卷二 第二回 续篇"},
       "卷一@1 [卷一@1 | 第一回 开篇@2] | 卷二@3 [第二回 续篇@3]"},
      {"卷之 and 卷上 of old books, traditional units",
       {"卷之一 第一節 緣起", "卷之一 第二節 承接", "卷上 第一話 甲", "卷上 第二話 乙"},
       "卷之一@1 [第一節 緣起@1 | 第二節 承接@2] | 卷上@3 [第一話 甲@3 | 第二話 乙@4]"},
      {"episodes, each its own: no volume holds two chapters",
       {"第一集", "第二集", "第三集"},
       "第一集@1 | 第二集@2 | 第三集@3"},
      {"false friends glued to a word",
       {"第一部电影的诞生", "第一部电影的拍摄", "第十集团军", "第十集团军的故事", "下集预告"},
       "第一部电影的诞生@1 | 第一部电影的拍摄@2 | 第十集团军@3 | 第十集团军的故事@4 | 下集预告@5"},
      {"a volume again after another is a run of its own",
       {"第一卷 第一章 甲", "第一卷 第二章 乙", "第二卷 第三章 丙", "第一卷 第四章 丁"},
       "第一卷@1 [第一章 甲@1 | 第二章 乙@2] | 第二卷@3 [第三章 丙@3] | 第一卷@4 [第四章 丁@4]"},
      {"leading spaces and a blank title",
       {"\u3000第一卷 第一章 甲", "第一卷 第二章 乙", ""},
       "第一卷@1 [第一章 甲@1 | 第二章 乙@2] | @3"},
      {"no chapters", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<NavigationEntry> navigation = NavigationOf(c.Titles);
    EXPECT_EQ(Shown(navigation), c.Navigation);
    std::vector<std::size_t> chapters, expected;
    CollectChapters(navigation, chapters);
    for (std::size_t i = 1; i <= c.Titles.size(); ++i) expected.push_back(i);
    EXPECT_EQ(chapters, expected) << "a chapter dropped or moved";
  }
}

TEST(VolumeTitles, SplitOfOneTitle) {
  struct Case {
    std::string Title;
    bool Split;
    // Marker is the numbered part alone and Volume adds the name before the chapter marker: 第一卷,
    // then 第一卷 风起. Without a chapter marker the rest counts as Chapter, so 第二部 归来 leaves Volume at
    // 第二部.
    std::string Marker, Volume, Chapter;
  };
  const std::vector<Case> cases = {
      {"第一卷 风起 第三章 初入江湖", true, "第一卷", "第一卷 风起", "第三章 初入江湖"},
      {"第一卷　风起　第三章", true, "第一卷", "第一卷　风起", "第三章"},
      {"第十二卷-第3回", true, "第十二卷", "第十二卷", "第3回"},
      {"上卷", true, "上卷", "上卷", ""},
      {"第二部 归来", true, "第二部", "第二部", "归来"},
      {"第二部归来", false, "", "", ""},
      {"第三章 卷土重来", false, "", "", ""},
      {"卷土重来", false, "", "", ""},
      {"第卷 空", false, "", "", ""},
      {"上部分", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    const std::optional<VolumeSplit> split = SplitVolume(c.Title);
    // Stops the test when only one side has a split, so the fields below are never read from an
    // empty optional.
    ASSERT_EQ(split.has_value(), c.Split);
    if (!split) continue;
    EXPECT_EQ(split->Marker, c.Marker);
    EXPECT_EQ(split->Volume, c.Volume);
    EXPECT_EQ(split->Chapter, c.Chapter);
  }
}

}  // namespace
}  // namespace velisto

#include "BenchBooks.h"

#include <random>

#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::bench {
namespace {

// Chinese-looking text: common characters in lines of 20 to 40 with paragraph ends.
std::string ChapterText(std::mt19937& random, size_t characters) {
  static const char* kCharacters[] = {"的", "一", "是", "不", "了", "人", "我", "在", "有", "他",
                                      "这", "中", "大", "来", "上", "国", "个", "到", "说", "们",
                                      "为", "子", "和", "你", "地", "出", "道", "也", "时", "年",
                                      "，", "。", "山", "水", "风", "月", "花", "云", "天", "心"};
  std::string text;
  size_t line = 0;
  for (size_t i = 0; i < characters; ++i) {
    text += kCharacters[random() % 40];
    if (++line > 20 + random() % 20) {
      text += "\n";
      line = 0;
    }
  }
  return text;
}

}  // namespace

double WriteLargeUmd(const std::string& path, int chapters, size_t characters) {
  test::UmdSource source;
  source.Title = "大书";
  std::mt19937 random(42);
  for (int i = 0; i < chapters; ++i)
    source.Chapters.push_back({"第" + std::to_string(i + 1) + "章", ChapterText(random, characters)});
  test::WriteFileBytes(path, test::WriteUmd(source));
  return test::UmdText(source).size() / 1048576.0;
}

}  // namespace velisto::bench

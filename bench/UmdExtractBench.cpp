// Extraction of a large UMD book into a temporary project: time and peak memory.
#include <unistd.h>

#include <cstdio>
#include <random>

#include "Bench.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "umd/UmdBook.h"
#include "umd/UmdReader.h"

namespace velisto::bench {
namespace {

class NoProgress : public ReaderProgress {
 public:
  int Report(int, int) override { return 0; }
};

class BenchServices : public ReaderServices {
 public:
  explicit BenchServices(std::string folder) : folder_(std::move(folder)) {}
  std::string NewTempProjectPath() override { return folder_ + "/project.tmp"; }
  ReaderProgress& Progress() override { return progress_; }

 private:
  std::string folder_;
  NoProgress progress_;
};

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

void LargeUmdExtraction() {
  constexpr int kChapters = 3000;
  constexpr size_t kCharactersPerChapter = 5000;  // 10 KB of UTF-16 each: 30 MB in all
  test::UmdSource source;
  source.Title = "大书";
  std::mt19937 random(42);
  for (int i = 0; i < kChapters; ++i)
    source.Chapters.push_back({"第" + std::to_string(i + 1) + "章",
                               ChapterText(random, kCharactersPerChapter)});
  test::TempDir dir;
  const std::string umdPath = dir / "large.umd";
  test::WriteFileBytes(umdPath, test::WriteUmd(source));
  const double textMiB = test::UmdText(source).size() / 1048576.0;
  source = {};
  ResetPeak();
  const double before = PeakResidentMiB();

  BenchServices services(dir.Path());
  const double seconds = BestSeconds(1, [&] { UmdToTempProject(umdPath, services); });
  char figure[160];
  std::snprintf(figure, sizeof figure, "%.3f s, %.1f MiB of text, %.0f MiB/s", seconds, textMiB,
                textMiB / seconds);
  Report("umd-extract: large book (3000 chapters)", figure);
  std::snprintf(figure, sizeof figure, "%.1f MiB (%.1f MiB before, text %.1f MiB)",
                PeakResidentMiB(), before, textMiB);
  Report("umd-extract: peak resident memory", figure);
}

const bool registered = (Register({"umd-extract", LargeUmdExtraction}), true);

}  // namespace
}  // namespace velisto::bench

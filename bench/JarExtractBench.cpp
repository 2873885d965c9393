// JAR e-books with thousands of chapter entries: the cost should grow
// linearly with the number of chapters.
#include <cstdio>

#include "Bench.h"
#include "jar/JarReader.h"
#include "support/JarWriter.h"
#include "support/TempDir.h"

namespace velisto::bench {
namespace {

class Services : public ReaderServices, public ReaderProgress {
 public:
  explicit Services(std::string folder) : folder_(std::move(folder)) {}
  std::string NewTempProjectPath() override { return folder_ + "/project.tmp"; }
  ReaderProgress& Progress() override { return *this; }
  int Report(int, int) override { return 0; }

 private:
  std::string folder_;
};

double ExtractSeconds(int chapters) {
  test::TempDir dir;
  test::JarSource source;
  source.Model = 6;
  for (int i = 0; i < chapters; ++i)
    source.Chapters.push_back({"第" + std::to_string(i + 1) + "章",
                               std::string(2000, 'a') + "春眠不觉晓，处处闻啼鸟。\n"});
  test::WriteJar(dir / "book.jar", source);
  Services services(dir.Path());
  return BestSeconds(3, [&] {
    std::remove((dir / "book.jad").c_str());
    JarToTempProject(dir / "book.jar", services);
  });
}

void ManyChapterJar() {
  const double small = ExtractSeconds(1000);
  const double large = ExtractSeconds(5000);
  char figure[160];
  std::snprintf(figure, sizeof figure, "%.3f s", small);
  Report("jar-extract: 1,000 chapter entries", figure);
  std::snprintf(figure, sizeof figure, "%.3f s (%.2f x the 1,000-entry book)", large,
                large / small);
  Report("jar-extract: 5,000 chapter entries", figure);
}

const bool registered = (Register({"jar-extract", ManyChapterJar}), true);

}  // namespace
}  // namespace velisto::bench

// JAR e-books with thousands of chapter entries: the cost should grow
// linearly with the number of chapters.
#include <cstdio>

#include "Bench.h"
#include "BenchWorkspace.h"
#include "jar/JarReader.h"
#include "support/JarWriter.h"

namespace velisto::bench {
namespace {

class Services : public ReaderServices, public ReaderProgress {
 public:
  explicit Services(std::string folder) : folder_(std::move(folder)) {}
  std::string NewTempProjectPath() override { return folder_ + "/project.tmp"; }
  ReaderProgress& Progress() override { return *this; }
  void Warn(const std::string&) override {}
  int Report(int, int) override { return 0; }

 private:
  std::string folder_;
};

double ExtractSeconds(int chapters) {
  const std::string folder = NewFolder("jar-extract");
  test::JarSource source;
  source.Model = 6;
  for (int i = 0; i < chapters; ++i)
    source.Chapters.push_back({"第" + std::to_string(i + 1) + "章",
                               std::string(2000, 'a') + "春眠不觉晓，处处闻啼鸟。\n"});
  const std::string jar = folder + "/book.jar";
  test::WriteJar(jar, source);
  Services services(folder);
  const double seconds = BestSeconds(3, [&] {
    std::remove((folder + "/book.jad").c_str());
    JarToTempProject(jar, services);
  });
  RemoveFolder(folder);
  return seconds;
}

void ManyChapterJar() {
  const double small = ExtractSeconds(1000);
  const double large = ExtractSeconds(5000);
  Report("jar-extract: 1,000 chapter entries", Format("%.3f s", small));
  Report("jar-extract: 5,000 chapter entries",
         Format("%.3f s (%.2f x the 1,000-entry book)", large, large / small));
}

const bool registered = (Register({"jar-extract", 30, ManyChapterJar}), true);

}  // namespace
}  // namespace velisto::bench

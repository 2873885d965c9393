// JAR e-books of 1,000 and 5,000 chapter entries converted end to end
// through the batch run: the cost should grow linearly with the entries.
#include <cstdio>

#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"

namespace velisto::bench {
namespace {

constexpr int kRuns = 3;
constexpr size_t kCharacters = 1000;  // per chapter entry

struct JarFigures {
  RunFigures Run;
  double TextMiB = 0;
};

JarFigures ConvertJar(int chapters) {
  const std::string folder = NewFolder("jar-convert");
  const std::string jar = folder + "/book.jar";
  JarFigures figures;
  {
    const test::JarSource source = JarBookSource(chapters, kCharacters);
    test::WriteJar(jar, source);
    figures.TextMiB = TextMiB(source);
  }
  // The reader writes a JAD descriptor beside the JAR unless one is there.
  figures.Run = ConvertThroughRun({jar}, OutputChoice(), kRuns,
                                 [&] { std::remove((folder + "/book.jad").c_str()); });
  RemoveFolder(folder);
  return figures;
}

void ManyChapterJarConversion() {
  const JarFigures small = ConvertJar(1000);
  Report("jar-convert: 1,000 entries, ZIP output", Describe(small.Run, small.TextMiB));
  const JarFigures large = ConvertJar(5000);
  Report("jar-convert: 5,000 entries, ZIP output", Describe(large.Run, large.TextMiB));
  Report("jar-convert: 5,000 / 1,000 entries",
         small.Run.Ok && large.Run.Ok
             ? Format("%.2f (target <= 5.5)", large.Run.Seconds / small.Run.Seconds)
             : "n/a: a run failed");
}

const bool registered = (Register({"jar-convert", 40, ManyChapterJarConversion}), true);

}  // namespace
}  // namespace velisto::bench

// JAR e-books of 1,000 and 5,000 chapter entries converted end to end
// through the batch run: the cost should grow linearly with the entries.
#include <cstdio>

#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"

namespace velisto::bench {
namespace {

constexpr int kRounds = 5;
constexpr size_t kCharacters = 1000;  // per chapter entry

// A JAR book of `chapters` entries in a folder of its own, converted once a round.
class JarBook {
 public:
  explicit JarBook(int chapters) : folder_(NewFolder("jar-convert")), jar_(folder_ + "/book.jar") {
    const test::JarSource source = JarBookSource(chapters, kCharacters);
    test::WriteJar(jar_, source);
    textMiB_ = bench::TextMiB(source);
  }
  ~JarBook() { RemoveFolder(folder_); }

  void Convert() {
    // The reader writes a JAD descriptor beside the JAR unless one is there.
    ConvertThroughRun({jar_}, OutputChoice(), run_,
                      [&] { std::remove((folder_ + "/book.jad").c_str()); });
  }
  const RunFigures& Run() const { return run_; }
  double TextMiB() const { return textMiB_; }

 private:
  std::string folder_;
  std::string jar_;
  double textMiB_ = 0;
  RunFigures run_;
};

void ManyChapterJarConversion(int rounds) {
  JarBook small(1000), large(5000);
  for (int round = 0; round < rounds; ++round)
    TakeTurns(round, {[&] { small.Convert(); }, [&] { large.Convert(); }});
  Report("jar-convert: 1,000 entries, ZIP output", Describe(small.Run(), small.TextMiB()));
  Report("jar-convert: 5,000 entries, ZIP output", Describe(large.Run(), large.TextMiB()));
  Report("jar-convert: 5,000 / 1,000 entries",
         DescribeRatio(RatioEachRound(large.Run(), small.Run()), "<= 5.5"));
}

const bool registered = (Register({"jar-convert", 40, kRounds, ManyChapterJarConversion}), true);

}  // namespace
}  // namespace velisto::bench

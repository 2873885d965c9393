// 1,000 small UMD books through one batch run, beside the irreducible work
// on the same books: what each book costs on top of its text.
#include "Baseline.h"
#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"

namespace velisto::bench {
namespace {

constexpr int kBooks = 1000;
constexpr int kChapters = 10;
constexpr size_t kCharacters = 1000;  // per chapter
constexpr int kRuns = 2;
constexpr int kBaselineRuns = 3;

void SmallBookBatch() {
  const std::string folder = NewFolder("small-batch");
  const std::vector<std::string> books = WriteUmdBatch(folder, kBooks, kChapters, kCharacters);
  const double bookMiB = TextMiB(BatchBookSource(0, kChapters, kCharacters));

  const RunFigures run = ConvertThroughRun(books, OutputChoice(), kRuns);
  Report("small-batch: 1,000 books, ZIP output", Describe(run, bookMiB));

  Baseline baseline;
  for (int i = 0; i < kBooks; ++i) baseline.AddBook(BatchBookSource(i, kChapters, kCharacters));
  const Baseline::Seconds base = baseline.Measure(kBaselineRuns);
  if (!base.Ok) {
    Report("small-batch: baseline", "FAILED: a step did not give the bytes it should");
  } else {
    Report("small-batch: baseline", Format("%.3f s = inflate %.3f + GBK %.3f + deflate %.3f",
                                           base.Ansi(), base.Inflate, base.Encode, base.Deflate));
    Report("small-batch: overhead per book",
           run.Ok ? Format("%.2f ms (target <= 3 ms)",
                           (run.Seconds - base.Ansi()) * 1000 / kBooks)
                  : "n/a: the run failed");
  }
  RemoveFolder(folder);
}

const bool registered = (Register({"small-batch", 50, SmallBookBatch}), true);

}  // namespace
}  // namespace velisto::bench

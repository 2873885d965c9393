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
  // One book after the other, as the baseline works.
  const RunFigures oneJob = ConvertThroughRun(books, {.Jobs = 1}, kRuns);
  Report("small-batch: 1,000 books, --jobs 1", Describe(oneJob, bookMiB));

  Baseline baseline;
  for (int i = 0; i < kBooks; ++i) baseline.AddBook(BatchBookSource(i, kChapters, kCharacters));
  const Baseline::Seconds base = baseline.Measure(kBaselineRuns);
  if (!base.Ok) {
    Report("small-batch: baseline", "FAILED: a step did not give the bytes it should");
  } else {
    Report("small-batch: baseline", Format("%.3f s = inflate %.3f + GBK %.3f + deflate %.3f",
                                           base.Ansi(), base.Inflate, base.Encode, base.Deflate));
    const auto overhead = [&](const RunFigures& figures, const char* target) {
      return figures.Ok ? Format("%.2f ms (target %s)",
                                 (figures.Seconds - base.Ansi()) * 1000 / kBooks, target)
                        : std::string("n/a: the run failed");
    };
    Report("small-batch: overhead per book", overhead(run, "<= 3 ms"));
    Report("small-batch: overhead per book, --jobs 1", overhead(oneJob, "none: for comparison"));
  }
  RemoveFolder(folder);
}

const bool registered = (Register({"small-batch", 50, SmallBookBatch}), true);

}  // namespace
}  // namespace velisto::bench

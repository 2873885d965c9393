// 1,000 small UMD books through one batch run, beside the irreducible work
// on the same books: what each book costs on top of its text.
#include "Baseline.h"
#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"
#include "support/TempDir.h"

namespace velisto::bench {
namespace {

constexpr int kBooks = 1000;
constexpr int kChapters = 10;
constexpr size_t kCharacters = 1000;  // per chapter
// Each round runs the batch with the default jobs and with --jobs 1, and
// the baseline once.
constexpr int kRounds = 3;

void SmallBookBatch(int rounds) {
  const std::string folder = NewFolder("small-batch");
  std::vector<std::string> books;
  Baseline baseline;
  for (int i = 0; i < kBooks; ++i) {
    const test::UmdSource source = BatchBookSource(i, kChapters, kCharacters);
    books.push_back(folder + "/" + source.Title + ".umd");
    test::WriteFileBytes(books.back(), test::WriteUmd(source));
    baseline.AddBook(source);
  }
  const double bookMiB = TextMiB(BatchBookSource(0, kChapters, kCharacters));

  baseline.Measure(Baseline::Steps::Ansi);  // left out: see Measure
  RunFigures run, oneJob;
  BaselineRounds base;
  for (int round = 0; round < rounds; ++round) {
    TakeTurns(round, {[&] { ConvertThroughRun(books, OutputChoice(), run); },
                      [&] { base.Add(baseline.Measure(Baseline::Steps::Ansi)); },
                      // One book after the other, as the baseline works.
                      [&] { ConvertThroughRun(books, {.Jobs = 1}, oneJob); }});
  }
  Report("small-batch: 1,000 books, ZIP output", Describe(run, bookMiB));
  Report("small-batch: 1,000 books, --jobs 1", Describe(oneJob, bookMiB));
  if (!base.Ok) {
    Report("small-batch: baseline", "FAILED: a step did not give the bytes it should");
  } else {
    Report("small-batch: baseline",
           DescribeRounds(base.Ansi, 3, " s") +
               Format(", CPU median %.3f s", base.AnsiCpu.Median()) +
               Format("; medians: inflate %.3f + GBK %.3f + deflate %.3f", base.Inflate.Median(),
                      base.Encode.Median(), base.Deflate.Median()));
    // Round by round, (run - baseline) / books, in milliseconds.
    const auto overhead = [&](const RunFigures& figures, const char* target) {
      if (!figures.Ok()) return std::string("n/a: the run failed");
      const Rounds perBook = EachRound(
          figures.Seconds, base.Ansi,
          [](double measured, double without) { return (measured - without) * 1000 / kBooks; });
      return DescribeRounds(perBook, 2, " ms") + Format(" (target %s)", target);
    };
    Report("small-batch: overhead per book", overhead(run, "<= 3 ms"));
    Report("small-batch: overhead per book, --jobs 1", overhead(oneJob, "none: for comparison"));
  }
  RemoveFolder(folder);
}

const bool registered = (Register({"small-batch", 50, kRounds, SmallBookBatch}), true);

}  // namespace
}  // namespace velisto::bench

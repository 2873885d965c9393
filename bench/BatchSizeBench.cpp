// Batches of small books, 1,000 and 20,000 of them: what a small book costs,
// one at a time and one per processor, and whether a batch's peak memory and
// a book's cost stay as they are when the batch grows. Text books into
// archives (the defaults) and EPUBs, and picture books into comic archives.
#include <string>

#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"
#include "convert/ConversionRun.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::bench {
namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 20000;
// Each round runs twelve batches, some 30 s on two processors.
constexpr int kRounds = 3;
// What a small book cost at --jobs 1 before (0.7 to 0.95 ms): half of it.
constexpr double kOneJobTargetMs = 0.35;
constexpr double kGrowth = 1.10;

// A picture book of three small pictures (a JPEG's start, then bytes of
// its own).
test::UmdSource SmallPictureBook(int i) {
  test::UmdSource source;
  source.Title = "画" + std::to_string(i + 1);
  for (int p = 0; p < 3; ++p) {
    std::string picture = "\xFF\xD8\xFF\xE0";
    for (int b = 0; b < 120; ++b) picture += static_cast<char>((i * 31 + p * 7 + b * 13) & 0xFF);
    source.Pictures.push_back(picture);
  }
  return source;
}

std::string WritePictureBatch(int count) {
  const std::string folder = NewFolder("batch-pictures");
  for (int i = 0; i < count; ++i)
    test::WriteFileBytes(folder + "/画" + std::to_string(i + 1) + ".umd",
                         test::WriteUmd(SmallPictureBook(i)));
  return folder;
}

std::string WriteTextBatch(int count) {
  const std::string folder = NewFolder("batch-books");
  WriteSmallBatch(folder, count);
  return folder;
}

// One kind of book at one jobs: a batch of one book (the run's own start),
// of kSmall and of kLarge books.
struct Batches {
  RunFigures One, Small, Large;
};

// Round by round, (run - one book's run) / (books - 1), in milliseconds:
// a book's cost without the run's start.
Rounds PerBookMs(const RunFigures& run, const RunFigures& one, int books) {
  if (!run.Ok() || !one.Ok()) return {};
  return EachRound(run.Seconds, one.Seconds, [books](double seconds, double start) {
    return (seconds - start) * 1000 / (books - 1);
  });
}

std::string DescribeMs(const Rounds& ms, const std::string& target) {
  if (ms.Empty()) return "n/a: a run failed";
  return DescribeRounds(ms, 3, " ms") + " (target " + target + ")";
}

std::string PeakRatio(const Batches& b) {
  if (!b.Small.Ok() || !b.Large.Ok()) return "n/a: a run failed";
  const double ratio = b.Large.PeakMiB / b.Small.PeakMiB;
  return Format("%.3f: %.1f MiB against %.1f MiB, the highest of each (target <= %.2f)", ratio,
                b.Large.PeakMiB, b.Small.PeakMiB, kGrowth);
}

void ReportBatches(const std::string& name, const Batches& b, bool oneJob) {
  Report("batch: " + name + ", 1 book", Describe(b.One, 0));
  Report("batch: " + name + ", 1,000 books", Describe(b.Small, 0));
  Report("batch: " + name + ", 20,000 books", Describe(b.Large, 0));
  const Rounds small = PerBookMs(b.Small, b.One, kSmall);
  const Rounds large = PerBookMs(b.Large, b.One, kLarge);
  Report("batch: " + name + ", per book at 1,000",
         DescribeMs(small, oneJob ? Format("<= %.2f ms, half of 0.7", kOneJobTargetMs)
                                  : std::string("figure only")));
  Report("batch: " + name + ", per book at 20,000", DescribeMs(large, "figure only"));
  Report("batch: " + name + ", per book 20,000 / 1,000",
         DescribeRatio(RatioEachRound(large, small), oneJob ? "figure only" : "<= 1.10"));
  Report("batch: " + name + ", peak memory 20,000 / 1,000", PeakRatio(b));
}

void BatchSize(int rounds) {
  const std::string oneText = WriteTextBatch(1);
  const std::string smallText = WriteTextBatch(kSmall);
  const std::string largeText = WriteTextBatch(kLarge);
  const std::string onePictures = WritePictureBatch(1);
  const std::string smallPictures = WritePictureBatch(kSmall);
  const std::string largePictures = WritePictureBatch(kLarge);

  const OutputChoice oneJob{.Jobs = 1};
  const OutputChoice perProcessor;
  const OutputChoice epub{.OutputFormat = kOutputEpub};
  const OutputChoice pictures{.PictureBooks = 1};
  Batches textOneJob, textEach, epubEach, picturesEach;
  const auto batches = [](const std::string& one, const std::string& small,
                          const std::string& large, OutputChoice output, Batches& b) {
    return std::vector<std::function<void()>>{
        [&, output] { ConvertThroughRun({one}, output, b.One); },
        [&, output] { ConvertThroughRun({small}, output, b.Small); },
        [&, output] { ConvertThroughRun({large}, output, b.Large); }};
  };
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::function<void()>> turns;
    for (auto more : {batches(oneText, smallText, largeText, oneJob, textOneJob),
                      batches(oneText, smallText, largeText, perProcessor, textEach),
                      batches(oneText, smallText, largeText, epub, epubEach),
                      batches(onePictures, smallPictures, largePictures, pictures, picturesEach)})
      turns.insert(turns.end(), more.begin(), more.end());
    TakeTurns(round, turns);
  }
  // The defaults' books at a time: one per processor the machine has.
  const std::string each = Format("one job per processor (%d)", JobsForProcessors(0));
  ReportBatches("ZIP, --jobs 1", textOneJob, true);
  ReportBatches("ZIP, " + each, textEach, false);
  ReportBatches("EPUB, " + each, epubEach, false);
  ReportBatches("picture books, CBZ, " + each, picturesEach, false);
  for (const std::string& folder :
       {oneText, smallText, largeText, onePictures, smallPictures, largePictures})
    RemoveFolder(folder);
}

const bool registered = (Register({"batch", 55, kRounds, BatchSize}), true);

}  // namespace
}  // namespace velisto::bench

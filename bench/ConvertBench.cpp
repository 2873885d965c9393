// The large UMD book converted end to end through the batch run (ZIP, folder,
// UNICODE, UTF-8 and EPUB output) beside the irreducible work on the same text.
#include "Baseline.h"
#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"

namespace velisto::bench {
namespace {

// Each round runs every conversion once and the baseline once, some 18 s
// on two processors; a ratio is taken in each round. An even number of
// rounds lets each side of a ratio go first as often as the other.
constexpr int kRounds = 4;

// The peak memory of a run against a target of its own, in MiB.
std::string PeakAgainst(const RunFigures& figures, double targetMiB) {
  return Format("; peak %.1f MiB against %.0f MiB (%s)", figures.PeakMiB, targetMiB,
                figures.PeakMiB <= targetMiB ? "within" : "OVER");
}

void LargeUmdConversion(int rounds) {
  const BookFile& book = LargeUmd();
  const OutputChoice zip;  // the defaults: ZIP, GBK, one file per chapter
  const OutputChoice folder{.TextCompress = 1};
  const OutputChoice unicode{.TextFormat = kTextFormatUnicode};
  const OutputChoice unicodeFolder{.TextCompress = 1, .TextFormat = kTextFormatUnicode};
  // All chapters in one file, written as they come.
  const OutputChoice allInOneFolder{.TextCompress = 1, .TextMerge = 3};
  const OutputChoice allInOneZip{.TextMerge = 3};
  const OutputChoice tidy{.FixPreset = "tidy"};
  const OutputChoice utf8Folder{.TextCompress = 1, .TextFormat = kTextFormatUtf8};
  const OutputChoice epub{.OutputFormat = kOutputEpub};
  // The same book on one thread, for comparison with the baseline's single thread.
  const OutputChoice zipOneJob{.Jobs = 1};
  const OutputChoice folderOneJob{.TextCompress = 1, .Jobs = 1};
  // The simplified/traditional mapping against none, on the (simplified)
  // book and on the book in traditional characters.
  const OutputChoice keepFolder{.TextCompress = 1, .CodePageOut = "keep"};

  Baseline baseline;
  baseline.AddBook(LargeUmdSource());
  baseline.Measure(Baseline::Steps::AnsiAndUtf16);  // left out: see Measure
  RunFigures zipRun, folderRun, unicodeRun, unicodeFolderRun, tidyRun, utf8Run, epubRun,
      zipOneJobRun, folderOneJobRun, allInOneFolderRun, allInOneZipRun, keepRun, traditionalRun,
      traditionalKeepRun;
  const BookFile& traditionalBook = LargeTraditionalUmd();
  const auto convertTraditional = [&](OutputChoice output, RunFigures& figures) {
    return [&traditionalBook, output, &figures] {
      ConvertThroughRun({traditionalBook.Path}, output, figures);
    };
  };
  BaselineRounds base;
  const auto convert = [&](OutputChoice output, RunFigures& figures) {
    return [&book, output, &figures] { ConvertThroughRun({book.Path}, output, figures); };
  };
  // The two sides of each ratio run in the same round, most of them next to
  // each other, so that other load on the machine, which makes the times
  // noisy, falls on both sides alike.
  for (int round = 0; round < rounds; ++round) {
    TakeTurns(round,
              {convert(tidy, tidyRun), convert(epub, epubRun), convert(zip, zipRun),
               [&] { base.Add(baseline.Measure(Baseline::Steps::AnsiAndUtf16)); },
               convert(folder, folderRun), convert(utf8Folder, utf8Run),
               convert(unicode, unicodeRun), convert(unicodeFolder, unicodeFolderRun),
               convert(zipOneJob, zipOneJobRun), convert(folderOneJob, folderOneJobRun),
               convert(allInOneFolder, allInOneFolderRun), convert(allInOneZip, allInOneZipRun),
               convert(keepFolder, keepRun), convertTraditional(folder, traditionalRun),
               convertTraditional(keepFolder, traditionalKeepRun)});
  }
  Report("convert: large book, ZIP output", Describe(zipRun, book.TextMiB));
  Report("convert: large book, folder output", Describe(folderRun, book.TextMiB));
  Report("convert: large book, UNICODE ZIP output", Describe(unicodeRun, book.TextMiB));
  Report("convert: large book, ZIP output, --fix-preset tidy", Describe(tidyRun, book.TextMiB));
  Report("convert: large book, UTF-8 folder output", Describe(utf8Run, book.TextMiB));
  Report("convert: large book, EPUB output", Describe(epubRun, book.TextMiB));
  Report("convert: large book, ZIP output, --jobs 1", Describe(zipOneJobRun, book.TextMiB));
  Report("convert: large book, folder output, --jobs 1", Describe(folderOneJobRun, book.TextMiB));
  Report("convert: large book, UNICODE folder output", Describe(unicodeFolderRun, book.TextMiB));
  // Merged into one file, the book is never held whole.
  Report("convert: large book, all in one, folder",
         Describe(allInOneFolderRun, book.TextMiB) + PeakAgainst(allInOneFolderRun, 30));
  Report("convert: large book, all in one, ZIP",
         Describe(allInOneZipRun, book.TextMiB) + PeakAgainst(allInOneZipRun, 40));
  Report("convert: ZIP / folder", DescribeRatio(RatioEachRound(zipRun, folderRun), "<= 2.0"));
  Report("convert: UNICODE ZIP / UNICODE folder",
         DescribeRatio(RatioEachRound(unicodeRun, unicodeFolderRun), "<= 2.0"));
  Report("convert: tidy / ZIP", DescribeRatio(RatioEachRound(tidyRun, zipRun), "<= 1.5"));
  Report("convert: UTF-8 folder / folder",
         DescribeRatio(RatioEachRound(utf8Run, folderRun), "<= 1.1"));
  Report("convert: EPUB / ZIP", DescribeRatio(RatioEachRound(epubRun, zipRun), "<= 1.3"));
  Report("convert: default mapping / keep, simplified book",
         DescribeRatio(RatioEachRound(folderRun, keepRun), "<= 1.15"));
  Report("convert: default mapping / keep, traditional book",
         DescribeRatio(RatioEachRound(traditionalRun, traditionalKeepRun), "figure only"));

  if (!base.Ok) {
    Report("convert: baseline", "FAILED: a step did not give the bytes it should");
    return;
  }
  const auto cpu = [](const Rounds& seconds) {
    return Format(", CPU median %.3f s", seconds.Median());
  };
  Report("convert: baseline",
         DescribeRounds(base.Ansi, 3, " s") + cpu(base.AnsiCpu) +
             Format("; medians: inflate %.3f + GBK %.3f + deflate %.3f", base.Inflate.Median(),
                    base.Encode.Median(), base.Deflate.Median()) +
             Format(" (inflate with libdeflate: %.3f; deflate with zlib level 6: %.3f)",
                    base.InflateWithLibdeflate.Median(), base.DeflateWithZlib.Median()));
  Report("convert: baseline without deflate",
         DescribeRounds(base.AnsiWithoutDeflate, 3, " s") + cpu(base.AnsiWithoutDeflateCpu));
  Report("convert: baseline of UTF-16 output",
         DescribeRounds(base.Unicode, 3, " s") + cpu(base.UnicodeCpu) +
             Format("; medians: inflate %.3f + deflate %.3f", base.Inflate.Median(),
                    base.DeflateUtf16.Median()));
  // Beside each ratio of times, the ratio of processor times: the work a
  // run did against the baseline's, which other load on the machine moves
  // much less. A round whose ratio of times rose while this one did not was
  // a round in which the run waited for processors.
  const auto againstBaseline = [](const RunFigures& run, const Rounds& baseWall,
                                  const Rounds& baseCpu, const char* target) {
    const Rounds cpuRatio = run.Ok() ? RatioEachRound(run.CpuSeconds, baseCpu) : Rounds();
    return DescribeRatio(RatioEachRound(run, baseWall), target) +
           (cpuRatio.Empty() ? "" : "; CPU time " + DescribeRounds(cpuRatio, 2));
  };
  Report("convert: ZIP / baseline", againstBaseline(zipRun, base.Ansi, base.AnsiCpu, "<= 1.3"));
  Report("convert: folder / baseline without deflate",
         againstBaseline(folderRun, base.AnsiWithoutDeflate, base.AnsiWithoutDeflateCpu, "<= 1.3"));
  Report("convert: UNICODE / its baseline",
         againstBaseline(unicodeRun, base.Unicode, base.UnicodeCpu, "<= 1.3, nice to have"));
  Report("convert: ZIP, --jobs 1 / baseline",
         againstBaseline(zipOneJobRun, base.Ansi, base.AnsiCpu, "none: for comparison"));
  Report("convert: folder, --jobs 1 / baseline without deflate",
         againstBaseline(folderOneJobRun, base.AnsiWithoutDeflate, base.AnsiWithoutDeflateCpu,
                         "none: for comparison"));
}

const bool registered = (Register({"convert", 20, kRounds, LargeUmdConversion}), true);

}  // namespace
}  // namespace velisto::bench

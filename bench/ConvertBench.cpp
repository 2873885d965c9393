// The large UMD book converted end to end through the batch run (ZIP, folder,
// UNICODE, UTF-8 and EPUB output) beside the irreducible work on the same text.
#include "Baseline.h"
#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"

namespace velisto::bench {
namespace {

// Each end-to-end figure is the best of three runs; each step of the
// baseline, of two runs in each of the three rounds (the second warm).
constexpr int kRuns = 3;
constexpr int kBaselineRunsPerRound = 2;

std::string Ratio(bool ok, double ratio, const char* target) {
  return ok ? Format("%.2f (target %s)", ratio, target) : "n/a: a run failed";
}

void LargeUmdConversion() {
  const BookFile& book = LargeUmd();
  const OutputChoice zip;  // the defaults: ZIP, GBK, one file per chapter
  const OutputChoice folder{.TextCompress = 1};
  const OutputChoice unicode{.TextFormat = kTextFormatUnicode};
  const OutputChoice utf8Folder{.TextCompress = 1, .TextFormat = kTextFormatUtf8};
  const OutputChoice epub{.OutputFormat = kOutputEpub};

  // The runs end to end and the baseline's take turns, so that both see the
  // machine alike: other load on it moves them together.
  Baseline baseline;
  baseline.AddBook(LargeUmdSource());
  const OutputChoice tidy{.FixPreset = "tidy"};
  RunFigures zipRun, folderRun, unicodeRun, tidyRun, utf8Run, epubRun;
  Baseline::Seconds base;
  for (int round = 0; round < kRuns; ++round) {
    const RunFigures zipNow = ConvertThroughRun({book.Path}, zip, 1);
    const RunFigures folderNow = ConvertThroughRun({book.Path}, folder, 1);
    const RunFigures unicodeNow = ConvertThroughRun({book.Path}, unicode, 1);
    const RunFigures tidyNow = ConvertThroughRun({book.Path}, tidy, 1);
    const RunFigures utf8Now = ConvertThroughRun({book.Path}, utf8Folder, 1);
    const RunFigures epubNow = ConvertThroughRun({book.Path}, epub, 1);
    const Baseline::Seconds baseNow = baseline.Measure(kBaselineRunsPerRound);
    const bool first = round == 0;
    zipRun = first ? zipNow : Together(zipRun, zipNow);
    folderRun = first ? folderNow : Together(folderRun, folderNow);
    unicodeRun = first ? unicodeNow : Together(unicodeRun, unicodeNow);
    tidyRun = first ? tidyNow : Together(tidyRun, tidyNow);
    utf8Run = first ? utf8Now : Together(utf8Run, utf8Now);
    epubRun = first ? epubNow : Together(epubRun, epubNow);
    base = first ? baseNow : Baseline::Best(base, baseNow);
  }
  Report("convert: large book, ZIP output", Describe(zipRun, book.TextMiB));
  Report("convert: large book, folder output", Describe(folderRun, book.TextMiB));
  Report("convert: large book, UNICODE ZIP output", Describe(unicodeRun, book.TextMiB));
  Report("convert: large book, ZIP output, --fix-preset tidy", Describe(tidyRun, book.TextMiB));
  Report("convert: large book, UTF-8 folder output", Describe(utf8Run, book.TextMiB));
  Report("convert: large book, EPUB output", Describe(epubRun, book.TextMiB));
  Report("convert: tidy / ZIP", Ratio(tidyRun.Ok && zipRun.Ok, tidyRun.Seconds / zipRun.Seconds,
                                      "<= 1.5"));
  Report("convert: UTF-8 folder / folder",
         Ratio(utf8Run.Ok && folderRun.Ok, utf8Run.Seconds / folderRun.Seconds, "<= 1.1"));
  Report("convert: EPUB / ZIP",
         Ratio(epubRun.Ok && zipRun.Ok, epubRun.Seconds / zipRun.Seconds, "<= 1.3"));
  // The same book on one thread, for comparison with the baseline's single thread.
  const RunFigures zipOneJob = ConvertThroughRun({book.Path}, {.Jobs = 1}, kRuns);
  Report("convert: large book, ZIP output, --jobs 1", Describe(zipOneJob, book.TextMiB));
  const RunFigures folderOneJob =
      ConvertThroughRun({book.Path}, {.TextCompress = 1, .Jobs = 1}, kRuns);
  Report("convert: large book, folder output, --jobs 1", Describe(folderOneJob, book.TextMiB));

  if (!base.Ok) {
    Report("convert: baseline", "FAILED: a step did not give the bytes it should");
    return;
  }
  Report("convert: baseline", Format("%.3f s = inflate %.3f + GBK %.3f + deflate %.3f",
                                     base.Ansi(), base.Inflate, base.Encode, base.Deflate));
  Report("convert: baseline without deflate", Format("%.3f s", base.AnsiWithoutDeflate()));
  Report("convert: baseline of UTF-16 output",
         Format("%.3f s = inflate %.3f + deflate %.3f", base.Unicode(), base.Inflate,
                base.DeflateUtf16));
  Report("convert: ZIP / baseline", Ratio(zipRun.Ok, zipRun.Seconds / base.Ansi(), "<= 1.3"));
  Report("convert: folder / baseline without deflate",
         Ratio(folderRun.Ok, folderRun.Seconds / base.AnsiWithoutDeflate(), "<= 1.3"));
  Report("convert: UNICODE / its baseline",
         Ratio(unicodeRun.Ok, unicodeRun.Seconds / base.Unicode(), "<= 1.3, nice to have"));
  Report("convert: ZIP, --jobs 1 / baseline",
         Ratio(zipOneJob.Ok, zipOneJob.Seconds / base.Ansi(), "none: for comparison"));
  Report("convert: folder, --jobs 1 / baseline without deflate",
         Ratio(folderOneJob.Ok, folderOneJob.Seconds / base.AnsiWithoutDeflate(),
               "none: for comparison"));
}

const bool registered = (Register({"convert", 20, LargeUmdConversion}), true);

}  // namespace
}  // namespace velisto::bench

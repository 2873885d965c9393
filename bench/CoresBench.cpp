// The large book on every processor the benchmark has, and on two of them:
// archives and EPUBs, whose entries are made ready on a pool of the book's
// threads, against loose files, which are not; and books at a time against
// processors: the book on one thread (--jobs 1) against the book on all of
// them, and four books one by one against four at a time, each on a
// quarter of the processors.
#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"
#include "support/TempDir.h"

namespace velisto::bench {
namespace {

// Each round converts the book some ten times, a few seconds in all; seven
// rounds give a median of seven pairs.
constexpr int kRounds = 7;
// The pool's targets hold from this many processors on.
constexpr int kManyProcessors = 4;
constexpr int kTwoProcessors = 2;
constexpr int kBooksAtATime = 4;

void BookOnEveryCore(int rounds) {
  const BookFile& book = LargeUmd();
  const int processors = BenchProcessors();
  const bool many = processors >= kManyProcessors;
  const bool two = processors >= kTwoProcessors;
  const OutputChoice folder{.TextCompress = 1};
  const OutputChoice zip;
  const OutputChoice utf8Folder{.TextCompress = 1, .TextFormat = kTextFormatUtf8};
  const OutputChoice epub{.OutputFormat = kOutputEpub};
  const auto onTwo = [](OutputChoice output) {
    output.Processors = kTwoProcessors;
    return output;
  };
  const auto jobs = [](OutputChoice output, int count) {
    output.Jobs = count;
    return output;
  };
  // The book four times over.
  const std::string copies = NewFolder("cores-books");
  std::vector<std::string> four;
  for (int i = 0; i < kBooksAtATime; ++i) {
    four.push_back(copies + "/大书" + std::to_string(i + 1) + ".umd");
    test::WriteFileBytes(four.back(), test::ReadFileBytes(book.Path));
  }

  RunFigures folderRun, zipRun, utf8Run, epubRun, folderTwo, zipTwo, epubTwo, zipOneJob, epubOneJob,
      oneAtATime, fourAtATime;
  const auto convert = [&](OutputChoice output, RunFigures& figures) {
    return [&book, output, &figures] { ConvertThroughRun({book.Path}, output, figures); };
  };
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::function<void()>> turns = {convert(folder, folderRun), convert(zip, zipRun),
                                                convert(utf8Folder, utf8Run),
                                                convert(epub, epubRun)};
    if (two && processors > kTwoProcessors) {
      turns.push_back(convert(onTwo(folder), folderTwo));
      turns.push_back(convert(onTwo(zip), zipTwo));
      turns.push_back(convert(onTwo(epub), epubTwo));
    }
    turns.push_back(convert(jobs(zip, 1), zipOneJob));
    turns.push_back(convert(jobs(epub, 1), epubOneJob));
    turns.push_back([&] { ConvertThroughRun(four, jobs(zip, 1), oneAtATime); });
    turns.push_back([&] { ConvertThroughRun(four, jobs(zip, kBooksAtATime), fourAtATime); });
    TakeTurns(round, turns);
  }
  RemoveFolder(copies);
  const std::string all = Format("%d processors", processors);
  Report("cores: large book, folder output, " + all, Describe(folderRun, book.TextMiB));
  Report("cores: large book, ZIP output, " + all, Describe(zipRun, book.TextMiB));
  Report("cores: large book, UTF-8 folder output, " + all, Describe(utf8Run, book.TextMiB));
  Report("cores: large book, EPUB output, " + all, Describe(epubRun, book.TextMiB));
  const char* fewer = "n/a: the benchmark has fewer than 4 processors";
  Report("cores: ZIP / folder, " + all,
         many ? DescribeRatio(RatioEachRound(zipRun, folderRun), "<= 1.15") : fewer);
  Report("cores: EPUB / UTF-8 folder, " + all,
         many ? DescribeRatio(RatioEachRound(epubRun, utf8Run), "<= 1.25") : fewer);
  // On two processors: the pool has one worker beside the writer's thread.
  if (processors == kTwoProcessors) {
    Report("cores: EPUB / ZIP, 2 processors",
           DescribeRatio(RatioEachRound(epubRun, zipRun), "<= 1.3"));
  } else if (two) {
    Report("cores: large book, folder output, 2 processors", Describe(folderTwo, book.TextMiB));
    Report("cores: large book, ZIP output, 2 processors", Describe(zipTwo, book.TextMiB));
    Report("cores: large book, EPUB output, 2 processors", Describe(epubTwo, book.TextMiB));
    Report("cores: EPUB / ZIP, 2 processors",
           DescribeRatio(RatioEachRound(epubTwo, zipTwo), "<= 1.3"));
    Report("cores: ZIP / folder, 2 processors",
           DescribeRatio(RatioEachRound(zipTwo, folderTwo), "figure only"));
  }
  Report("cores: large book, ZIP output, --jobs 1", Describe(zipOneJob, book.TextMiB));
  Report("cores: large book, EPUB output, --jobs 1", Describe(epubOneJob, book.TextMiB));
  Report("cores: ZIP, --jobs 1 / " + all,
         DescribeRatio(RatioEachRound(zipOneJob, zipRun), "figure only: what the pool gains"));
  Report("cores: EPUB, --jobs 1 / " + all,
         DescribeRatio(RatioEachRound(epubOneJob, epubRun), "figure only: what the pool gains"));
  Report("cores: 4 large books, ZIP, --jobs 1", Describe(oneAtATime, 4 * book.TextMiB));
  Report("cores: 4 large books, ZIP, --jobs 4, " + all, Describe(fourAtATime, 4 * book.TextMiB));
  Report("cores: 4 books --jobs 1 / --jobs 4, " + all,
         DescribeRatio(RatioEachRound(oneAtATime, fourAtATime), "figure only"));
}

const bool registered = (Register({"cores", 22, kRounds, BookOnEveryCore}), true);

}  // namespace
}  // namespace velisto::bench

/*
 * Measures a conversion by starting this same executable as a child process and reading back one
 * line of figures. ConvertThroughRun makes the save folder, has RunChild start the child, checks
 * the result and adds it to the caller's RunFigures. ConvertChildMain is the child's side: it
 * turns the arguments back into settings, times the conversion and prints. The two sides agree by
 * position alone, so the argument list and the printed fields have to change in both at once.
 */
#include "BatchRun.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Bench.h"
#include "BenchWorkspace.h"
#include "SpawnedProgram.h"
#include "cli/ConsoleRunView.h"
#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "convert/SourceScan.h"
#include "fix/FixPresets.h"
#include "formats/StandardFormats.h"
#include "platform/ProcessMemory.h"
#include "platform/ThreadStart.h"

namespace velisto::bench {
namespace {

// The path of the running executable, or an empty string when the link cannot be read. readlink
// adds no terminating zero, so the string is built from the returned length.
std::string ThisProgram() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

// Completed is a flag, 0 or 1, while Failed and Files are counts. The figures count only when Read
// is true; a line that breaks off may have filled some of them.
struct ChildReport {
  double Seconds = 0;
  double CpuSeconds = 0;
  double PeakMiB = 0;
  int Completed = 0, Failed = 0, Files = 0;
  bool Read = false;
};

// While it lives, this process (and what it starts) runs on the first
// `count` of its processors; all of them for 0.
class PinnedProcessors {
 public:
  // When count is 0 or the present mask cannot be read, pinned_ stays false and the destructor
  // leaves the mask alone.
  explicit PinnedProcessors(int count) {
    if (count <= 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    // Allowed processors need not start at 0 or be adjacent: with 2, 3 and 6 allowed and a count
    // of 2, this takes 2 and 3. A count above what is allowed takes them all.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (!CPU_ISSET(cpu, &before_)) continue;
      CPU_SET(cpu, &pinned);
      ++taken;
    }
    pinned_ = sched_setaffinity(0, sizeof pinned, &pinned) == 0;
  }
  // A copy's destructor would put the old mask back while the first object still counts on the
  // pinned one.
  PinnedProcessors(const PinnedProcessors&) = delete;
  PinnedProcessors& operator=(const PinnedProcessors&) = delete;
  ~PinnedProcessors() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
};

// The first argument arrives as argv[1], so save is argv[2] and the sources start at argv[11]. A
// null preset or code page is sent as "-" to keep the later positions. Processors is not sent: it
// acts through the affinity mask, which a child process inherits.
ChildReport RunChild(const std::vector<std::string>& sources, OutputChoice output,
                     const std::string& save) {
  std::vector<std::string> args = {kConvertChild,
                                   save,
                                   std::to_string(output.TextCompress),
                                   std::to_string(output.TextFormat),
                                   std::to_string(output.OutputFormat),
                                   std::to_string(output.PictureBooks),
                                   std::to_string(output.TextMerge),
                                   std::to_string(output.Jobs),
                                   output.FixPreset ? output.FixPreset : "-",
                                   output.CodePageOut ? output.CodePageOut : "-"};
  args.insert(args.end(), sources.begin(), sources.end());
  const std::string home = NewFolder("child-home");
  SpawnedResult result;
  {
    // The block ends the pinning as soon as the child is done, so the parent's own work is back on
    // its full set of processors.
    const PinnedProcessors pinned(output.Processors);
    result = RunSpawned(ThisProgram(), args, home);
  }
  RemoveFolder(home);
  ChildReport report;
  report.Read =
      result.ExitCode == 0 &&
      std::sscanf(result.Out.c_str(), "%lf %lf %d %d %d %lf", &report.Seconds, &report.PeakMiB,
                  &report.Completed, &report.Failed, &report.Files, &report.CpuSeconds) == 6;
  if (!report.Read) std::fprintf(stderr, "velisto-bench: a run failed: %s\n", result.Err.c_str());
  return report;
}

}  // namespace

// The save folder is made and beforeRun called ahead of the child, so neither is in its time. The
// output is measured before the folder is removed.
void ConvertThroughRun(const std::vector<std::string>& sources, OutputChoice output,
                       RunFigures& figures, const std::function<void()>& beforeRun) {
  const std::string save = NewFolder("out");
  if (beforeRun) beforeRun();
  const ChildReport run = RunChild(sources, output, save);
  const FolderSize written = SizeOfFolder(save);
  RemoveFolder(save);
  // A folder stands for the books below it, as many as the run counted.
  struct stat status {};
  // The same test as in ConvertChildMain: a folder is expanded only when it is the sole source.
  // The number of its books is not known here, so any count above 0 passes, while three files must
  // give exactly 3.
  const bool folder =
      sources.size() == 1 && stat(sources[0].c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  const bool ok = run.Read && run.Completed && run.Failed == 0 &&
                  (folder ? run.Files > 0 : run.Files == static_cast<int>(sources.size())) &&
                  written.Bytes > 0;
  // Failed stays set through later rounds, so one bad round makes Ok() false for the whole series.
  if (!ok) {
    figures.Failed = true;
    return;
  }
  figures.Seconds.Add(run.Seconds);
  figures.CpuSeconds.Add(run.CpuSeconds);
  // The peak is the highest of all rounds; the output figures and the book count are those of the
  // latest good round.
  figures.PeakMiB = std::max(figures.PeakMiB, run.PeakMiB);
  figures.OutputMiB = written.Bytes / 1048576.0;
  figures.OutputFiles = written.Files;
  figures.Books = run.Files;
}

int BenchProcessors() { return UsableProcessors(); }

// A failed round adds no time, so after it the entries no longer line up: if a fails in round 2,
// its second entry is from round 3 while b's is from round 2.
Rounds RatioEachRound(const RunFigures& a, const RunFigures& b) {
  return a.Ok() && b.Ok() ? RatioEachRound(a.Seconds, b.Seconds) : Rounds();
}

Rounds RatioEachRound(const RunFigures& a, const Rounds& b) {
  return a.Ok() ? RatioEachRound(a.Seconds, b) : Rounds();
}

// With a text size of 0, as for the batches of small books, the peak target is the fixed 40 MiB.
std::string Describe(const RunFigures& figures, double bookTextMiB) {
  if (!figures.Ok()) return "FAILED: the run did not convert every file";
  return DescribeRounds(figures.Seconds, 3, " s") +
         Format(", CPU median %.3f s", figures.CpuSeconds.Median()) +
         Format(", peak %.1f MiB (target <= %.1f MiB), %.1f MiB in %d files written",
                figures.PeakMiB, PeakTargetMiB(bookTextMiB), figures.OutputMiB,
                figures.OutputFiles);
}

// Returns 2 for too few arguments, an unknown preset or a failed open of /dev/null. Books that
// fail still give 0, as they are told in the printed line. The least argc is 12: the program, the
// mark, nine values and one source.
int ConvertChildMain(int argc, char** argv) {
  if (argc < 12) {
    std::fprintf(stderr,
                 "usage: velisto-bench %s SAVE TEXTCOMPRESS TEXTFORMAT OUTPUTFORMAT PICTUREBOOKS "
                 "TEXTMERGE JOBS PRESET CODEPAGEOUT SOURCE...\n",
                 kConvertChild);
    return 2;
  }
  ConversionSettings settings;
  settings.TextCompress = std::atoi(argv[3]);
  settings.TextFormat = std::atoi(argv[4]);
  settings.OutputFormat = std::atoi(argv[5]);
  settings.PictureBooks = std::atoi(argv[6]);
  settings.TextMerge = std::atoi(argv[7]);
  // A preset needs both its rules and FixText set; "-" leaves both at their defaults.
  if (std::string_view(argv[9]) != "-") {
    const FixPreset* preset = FindFixPreset(argv[9]);
    if (!preset) return 2;
    settings.FixRulesText = preset->Rules;
    settings.FixText = 1;
  }
  if (std::string_view(argv[10]) != "-") settings.CodePageOut = argv[10];
  // One book at a time per processor, as velisto-convert does.
  const int jobs = JobsForProcessors(std::atoi(argv[8]));
  // The console program's view, as in a script: its lines go nowhere.
  std::FILE* discard = std::fopen("/dev/null", "w");
  if (!discard) return 2;
  // Declared outside the timed function, which fills it, because the figures are printed after the
  // clock has stopped.
  RunOutcome outcome;
  const double cpuBefore = ProcessCpuSeconds();
  const double seconds = SecondsOf([&] {
    // A folder is scanned as velisto-convert scans it, within the time.
    BookList sources;
    struct stat status {};
    if (argc == 12 && stat(argv[11], &status) == 0 && S_ISDIR(status.st_mode))
      sources = FindBooksBelow(argv[11], StandardReaders()).Books;
    else
      for (int i = 11; i < argc; ++i) sources.Add(argv[i], "");
    KeepFreedMemory();  // once the list is made, as velisto-convert does
    // As velisto-convert holds it: the list once, the view without it (it
    // names books only in a report).
    ConsoleRunView view(nullptr, discard, discard);
    const RunRequest request{std::move(sources), argv[2], settings, jobs};
    BookOutputPlace writer{StandardOutputFormats()};
    ConversionRun run(StandardReaders(), &writer);
    outcome = run.Run(request, view, {});
  });
  const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
  std::fclose(discard);
  // RunChild reads these six fields in this order, with the processor time last, and rejects the
  // run if one is missing.
  std::printf("%.6f %.3f %d %d %d %.6f\n", seconds, PeakResidentMiB(), outcome.Completed ? 1 : 0,
              outcome.FailedCount, outcome.FileCount, cpuSeconds);
  return 0;
}

}  // namespace velisto::bench

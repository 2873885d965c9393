#include "BatchRun.h"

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
#include "fix/FixPresets.h"
#include "formats/StandardFormats.h"
#include "platform/ProcessMemory.h"

namespace velisto::bench {
namespace {

std::string ThisProgram() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

struct ChildReport {
  double Seconds = 0;
  double CpuSeconds = 0;
  double PeakMiB = 0;
  int Completed = 0, Failed = 0, Files = 0;
  bool Read = false;
};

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
  const SpawnedResult result = RunSpawned(ThisProgram(), args, home);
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

void ConvertThroughRun(const std::vector<std::string>& sources, OutputChoice output,
                       RunFigures& figures, const std::function<void()>& beforeRun) {
  const std::string save = NewFolder("out");
  if (beforeRun) beforeRun();
  const ChildReport run = RunChild(sources, output, save);
  const FolderSize written = SizeOfFolder(save);
  RemoveFolder(save);
  const bool ok = run.Read && run.Completed && run.Failed == 0 &&
                  run.Files == static_cast<int>(sources.size()) && written.Bytes > 0;
  if (!ok) {
    figures.Failed = true;
    return;
  }
  figures.Seconds.Add(run.Seconds);
  figures.CpuSeconds.Add(run.CpuSeconds);
  figures.PeakMiB = std::max(figures.PeakMiB, run.PeakMiB);
  figures.OutputMiB = written.Bytes / 1048576.0;
  figures.OutputFiles = written.Files;
}

Rounds RatioEachRound(const RunFigures& a, const RunFigures& b) {
  return a.Ok() && b.Ok() ? RatioEachRound(a.Seconds, b.Seconds) : Rounds();
}

Rounds RatioEachRound(const RunFigures& a, const Rounds& b) {
  return a.Ok() ? RatioEachRound(a.Seconds, b) : Rounds();
}

std::string Describe(const RunFigures& figures, double bookTextMiB) {
  if (!figures.Ok()) return "FAILED: the run did not convert every file";
  return DescribeRounds(figures.Seconds, 3, " s") +
         Format(", CPU median %.3f s", figures.CpuSeconds.Median()) +
         Format(", peak %.1f MiB (target <= %.1f MiB), %.1f MiB in %d files written",
                figures.PeakMiB, PeakTargetMiB(bookTextMiB), figures.OutputMiB,
                figures.OutputFiles);
}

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
  if (std::string_view(argv[9]) != "-") {
    const FixPreset* preset = FindFixPreset(argv[9]);
    if (!preset) return 2;
    settings.FixRulesText = preset->Rules;
    settings.FixText = 1;
  }
  if (std::string_view(argv[10]) != "-") settings.CodePageOut = argv[10];
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  const int jobs = std::atoi(argv[8]) > 0 ? std::atoi(argv[8])
                   : processors > 0       ? static_cast<int>(processors)
                                          : 1;
  std::vector<FoundBook> sources;
  for (int i = 11; i < argc; ++i) sources.push_back({argv[i]});
  KeepFreedMemory();  // as velisto-convert does
  // The console program's view, as in a script: its lines go nowhere.
  std::FILE* discard = std::fopen("/dev/null", "w");
  if (!discard) return 2;
  RunOutcome outcome;
  const double cpuBefore = ProcessCpuSeconds();
  const double seconds = SecondsOf([&] {
    ConsoleRunView view(sources, discard, discard);
    BookOutputPlace writer{StandardOutputFormats()};
    ConversionRun run(StandardReaders(), &writer);
    outcome = run.Run({sources, argv[2], settings, jobs}, view, {});
  });
  const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
  std::fclose(discard);
  std::printf("%.6f %.3f %d %d %d %.6f\n", seconds, PeakResidentMiB(), outcome.Completed ? 1 : 0,
              outcome.FailedCount, outcome.FileCount, cpuSeconds);
  return 0;
}

}  // namespace velisto::bench

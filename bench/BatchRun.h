#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Rounds.h"
#include "settings/ConversionSettings.h"

namespace velisto::bench {

// The output settings a benchmark changes; every other setting keeps its default.
struct OutputChoice {
  int TextCompress = 0;  // 0: one ZIP per book
  int TextFormat = kTextFormatAnsi;
  int OutputFormat = kOutputTxt;
  int PictureBooks = 0;
  int TextMerge = 0;  // 3: all chapters in one file
  int Jobs = 0;       // books at the same time; 0: one per processor, as velisto-convert does
  const char* FixPreset = nullptr;    // a --fix-preset's name, or none
  const char* CodePageOut = nullptr;  // the script setting, or the default
  // The processors the run may use: 0 all the benchmark may, else the first
  // this many of them (as taskset would pin it).
  int Processors = 0;
};

// The processors this benchmark may run on.
int BenchProcessors();

// The runs of one conversion, one a round.
struct RunFigures {
  Rounds Seconds;        // the time of each run that converted every file
  Rounds CpuSeconds;     // the processor time of those runs, all threads
  double PeakMiB = 0;    // the highest peak resident memory of a run's process
  double OutputMiB = 0;  // what a run wrote
  int OutputFiles = 0;
  int Books = 0;        // the books a run converted
  bool Failed = false;  // a run did not convert every file or wrote nothing
  bool Ok() const { return !Failed && !Seconds.Empty(); }
};

// Converts the sources through the batch run as the program does it
// (ConversionRun with BookOutputPlace and the console view, its output discarded)
// into a fresh save folder, once, and adds the run to figures. A source that
// is a folder stands for the books below it, as for velisto-convert. The run is a
// fresh process of this program (see ConvertChildMain), so its peak memory
// owes nothing to earlier benchmarks; the time is that of the run alone.
// beforeRun runs first.
void ConvertThroughRun(const std::vector<std::string>& sources, OutputChoice output,
                       RunFigures& figures, const std::function<void()>& beforeRun = {});

// Round by round, a's time / b's; empty, so reported as n/a, when a run of
// either failed.
Rounds RatioEachRound(const RunFigures& a, const RunFigures& b);
Rounds RatioEachRound(const RunFigures& a, const Rounds& b);

// "median 1.234 s, range 1.200 to 1.300 s in 5 rounds, CPU median 1.900 s,
// peak 80.1 MiB (target <= 111.5 MiB), 12.3 MiB in 1 files written", or why
// it failed.
std::string Describe(const RunFigures& figures, double bookTextMiB);

// The first argument that makes this program such a run:
//   velisto-bench --convert-child SAVE TEXTCOMPRESS TEXTFORMAT OUTPUTFORMAT PICTUREBOOKS
//                 TEXTMERGE JOBS PRESET SOURCE...
// (PRESET a fix preset's name, or "-" for none)
// It prints "SECONDS PEAK-MIB COMPLETED FAILED FILES CPU-SECONDS" and returns
// the exit status.
inline constexpr char kConvertChild[] = "--convert-child";
int ConvertChildMain(int argc, char** argv);

}  // namespace velisto::bench

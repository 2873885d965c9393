#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/ConversionSettings.h"

namespace velisto::bench {

// The output settings a benchmark changes; every other setting keeps its default.
struct OutputChoice {
  int TextCompress = 0;  // 0: one ZIP per book
  int TextFormat = kTextFormatAnsi;
  int OutputFormat = kOutputTxt;
  int PictureBooks = 0;
  int Jobs = 0;  // books at the same time; 0: one per processor, as velisto-convert does
  const char* FixPreset = nullptr;  // a --fix-preset's name, or none
};

struct RunFigures {
  double Seconds = 0;    // the best run
  double PeakMiB = 0;    // the highest peak resident memory of a run's process
  double OutputMiB = 0;  // what a run wrote
  int OutputFiles = 0;
  bool Ok = false;       // every run converted every file and wrote something
};

// Converts the sources through the batch run as the program does it
// (ConversionRun with TxtWriter and the console view, its output discarded)
// into a fresh save
// folder, `repeat` times. Each run is a fresh process of this program (see
// ConvertChildMain), so its peak memory owes nothing to earlier benchmarks;
// the time is that of the run alone. beforeEach runs before each run.
RunFigures ConvertThroughRun(const std::vector<std::string>& sources, OutputChoice output,
                             int repeat, const std::function<void()>& beforeEach = {});

// The figures of two sets of runs of the same conversion, taken together.
RunFigures Together(const RunFigures& a, const RunFigures& b);

// "1.234 s, peak 80.1 MiB (target <= 111.5 MiB), 12.3 MiB in 1 files written",
// or why it failed.
std::string Describe(const RunFigures& figures, double bookTextMiB);

// The first argument that makes this program such a run:
//   velisto-bench --convert-child SAVE TEXTCOMPRESS TEXTFORMAT OUTPUTFORMAT PICTUREBOOKS JOBS
//                 PRESET SOURCE...
// (PRESET a fix preset's name, or "-" for none)
// It prints "SECONDS PEAK-MIB COMPLETED FAILED FILES" and returns the exit status.
inline constexpr char kConvertChild[] = "--convert-child";
int ConvertChildMain(int argc, char** argv);

}  // namespace velisto::bench

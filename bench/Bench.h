#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace velisto::bench {

// Peak resident memory of this process since the last ResetPeak, in MiB.
double PeakResidentMiB();
// Gives freed memory back to the system and starts a new peak.
void ResetPeak();

// Runs fn `repeat` times and returns the best wall time in seconds.
double BestSeconds(int repeat, const std::function<void()>& fn);

void Report(const std::string& name, const std::string& figure);

// printf into a string, for Report's figures.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The most resident memory a book of textMiB of UTF-16 text may take.
inline double PeakTargetMiB(double textMiB) { return 2.5 * textMiB + 40; }

// A benchmark of ours: a name, its place in a run of all, and a function
// that prints its figures.
struct Benchmark {
  const char* Name;
  int Order;
  std::function<void()> Run;
};

void Register(Benchmark benchmark);

}  // namespace velisto::bench

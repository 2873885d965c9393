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

// A benchmark of ours: a name and a function that prints its figures.
struct Benchmark {
  const char* Name;
  std::function<void()> Run;
};

void Register(Benchmark benchmark);

}  // namespace velisto::bench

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

// The wall time of one call of fn, in seconds.
double SecondsOf(const std::function<void()>& fn);
// The processor time, user and system, that this process (all its threads)
// or this thread has had so far, in seconds. Beside a wall time, it tells
// whether a slow run did more work or waited for a processor that other
// load on the machine had.
double ProcessCpuSeconds();
double ThreadCpuSeconds();

void Report(const std::string& name, const std::string& figure);

// printf into a string, for Report's figures.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The most resident memory a book of textMiB of UTF-16 text may take.
inline double PeakTargetMiB(double textMiB) { return 2.5 * textMiB + 40; }

// A benchmark of ours: a name, its place in a run of all, how many rounds
// it takes unless told otherwise (see Rounds.h), and a function that runs
// that many rounds and prints its figures.
struct Benchmark {
  const char* Name;
  int Order;
  int DefaultRounds;
  std::function<void(int rounds)> Run;
};

void Register(Benchmark benchmark);

}  // namespace velisto::bench

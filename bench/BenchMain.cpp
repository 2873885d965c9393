// velisto-bench [--rounds N] [--each-round] [NAME...]: runs the named
// benchmarks, or all of them, each in its own number of rounds or in N;
// --each-round also prints every round's value of each figure.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"
#include "Rounds.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::bench {
namespace {

std::vector<Benchmark>& All() {
  static std::vector<Benchmark> all;
  return all;
}

}  // namespace

double PeakResidentMiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  double kib = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atof(line + 6);
  }
  std::fclose(status);
  return kib / 1024.0;
}

void ResetPeak() {
  malloc_trim(0);
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

double SecondsOf(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

namespace {

double CpuSeconds(int who) {
  rusage usage{};
  if (getrusage(who, &usage) != 0) return 0;
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

double ProcessCpuSeconds() { return CpuSeconds(RUSAGE_SELF); }
double ThreadCpuSeconds() { return CpuSeconds(RUSAGE_THREAD); }

void Report(const std::string& name, const std::string& figure) {
  std::printf("%-44s %s\n", name.c_str(), figure.c_str());
  std::fflush(stdout);
}

std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

void Register(Benchmark benchmark) { All().push_back(std::move(benchmark)); }

}  // namespace velisto::bench

int main(int argc, char** argv) {
  using namespace velisto::bench;
  if (argc > 1 && std::strcmp(argv[1], kConvertChild) == 0) return ConvertChildMain(argc, argv);
  // The large book as a file, for profiling the programs by hand.
  if (argc == 3 && std::strcmp(argv[1], "--write-large-umd") == 0) {
    velisto::test::WriteFileBytes(argv[2], velisto::test::WriteUmd(LargeUmdSource()));
    return 0;
  }
  // The jobs benchmark's batch in an existing folder, likewise.
  if (argc == 3 && std::strcmp(argv[1], "--write-medium-batch") == 0) {
    WriteMediumBatch(argv[2]);
    return 0;
  }
  // A batch of small books (as the small-batch benchmark's), likewise.
  if (argc == 4 && std::strcmp(argv[1], "--write-small-batch") == 0) {
    WriteSmallBatch(argv[2], std::atoi(argv[3]));
    return 0;
  }
  std::vector<Benchmark> all = All();
  std::sort(all.begin(), all.end(),
            [](const Benchmark& a, const Benchmark& b) { return a.Order < b.Order; });
  // Every benchmark in this many rounds instead of its own number, to see
  // the spread of a figure in more of them or to try a change quickly.
  int rounds = 0;
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--each-round") == 0) {
      ShowEachRound();
      continue;
    }
    if (std::strcmp(argv[i], "--rounds") == 0) {
      rounds = i + 1 < argc ? std::atoi(argv[++i]) : 0;
      if (rounds < 1) {
        std::fputs("velisto-bench: --rounds takes a number of rounds, 1 or more\n", stderr);
        return 2;
      }
      continue;
    }
    const bool known = std::any_of(all.begin(), all.end(), [&](const Benchmark& b) {
      return std::strcmp(argv[i], b.Name) == 0;
    });
    if (!known) {
      std::fprintf(stderr, "velisto-bench: unknown benchmark '%s'; there are:", argv[i]);
      for (const Benchmark& b : all) std::fprintf(stderr, " %s", b.Name);
      std::fputs("\n", stderr);
      return 2;
    }
    names.push_back(argv[i]);
  }
  WorkFolder();  // TMPDIR points into the run's private folder from here on
  const double seconds = SecondsOf([&] {
    for (const Benchmark& b : all) {
      const bool wanted =
          names.empty() || std::any_of(names.begin(), names.end(),
                                       [&](const char* n) { return std::strcmp(n, b.Name) == 0; });
      if (!wanted) continue;
      const double took = SecondsOf([&] { b.Run(rounds > 0 ? rounds : b.DefaultRounds); });
      Report(std::string(b.Name) + ": time taken", Format("%.1f s", took));
    }
  });
  Report("velisto-bench: time taken", Format("%.1f s", seconds));
  return 0;
}

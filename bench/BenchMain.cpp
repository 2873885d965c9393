// velisto-bench [NAME...]: runs the named benchmarks, or all of them.
#include <malloc.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BatchRun.h"
#include "Bench.h"
#include "BenchBooks.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "BenchWorkspace.h"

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

double BestSeconds(int repeat, const std::function<void()>& fn) {
  double best = 1e30;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  return best;
}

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
  std::vector<Benchmark> all = All();
  std::sort(all.begin(), all.end(),
            [](const Benchmark& a, const Benchmark& b) { return a.Order < b.Order; });
  for (int i = 1; i < argc; ++i) {
    const bool known = std::any_of(all.begin(), all.end(), [&](const Benchmark& b) {
      return std::strcmp(argv[i], b.Name) == 0;
    });
    if (!known) {
      std::fprintf(stderr, "velisto-bench: unknown benchmark '%s'; there are:", argv[i]);
      for (const Benchmark& b : all) std::fprintf(stderr, " %s", b.Name);
      std::fputs("\n", stderr);
      return 2;
    }
  }
  WorkFolder();  // TMPDIR points into the run's private folder from here on
  for (const Benchmark& b : all) {
    bool wanted = argc == 1;
    for (int i = 1; i < argc; ++i) wanted |= std::strcmp(argv[i], b.Name) == 0;
    if (wanted) b.Run();
  }
  return 0;
}

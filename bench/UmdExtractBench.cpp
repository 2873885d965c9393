// Extraction of a large UMD book into a temporary project: time and peak memory.
#include <cstdio>

#include "Bench.h"
#include "BenchBooks.h"
#include "support/TempDir.h"
#include "umd/UmdReader.h"

namespace velisto::bench {
namespace {

class NoProgress : public ReaderProgress {
 public:
  int Report(int, int) override { return 0; }
};

class BenchServices : public ReaderServices {
 public:
  explicit BenchServices(std::string folder) : folder_(std::move(folder)) {}
  std::string NewTempProjectPath() override { return folder_ + "/project.tmp"; }
  ReaderProgress& Progress() override { return progress_; }

 private:
  std::string folder_;
  NoProgress progress_;
};

void LargeUmdExtraction() {
  test::TempDir dir;
  const std::string umdPath = dir / "large.umd";
  const double textMiB = WriteLargeUmd(umdPath, 3000, 5000);  // 30 MB of UTF-16 text
  ResetPeak();
  const double before = PeakResidentMiB();

  BenchServices services(dir.Path());
  const double seconds = BestSeconds(1, [&] { UmdToTempProject(umdPath, services); });
  char figure[160];
  std::snprintf(figure, sizeof figure, "%.3f s, %.1f MiB of text, %.0f MiB/s", seconds, textMiB,
                textMiB / seconds);
  Report("umd-extract: large book (3000 chapters)", figure);
  std::snprintf(figure, sizeof figure, "%.1f MiB (%.1f MiB before, text %.1f MiB)",
                PeakResidentMiB(), before, textMiB);
  Report("umd-extract: peak resident memory", figure);
}

const bool registered = (Register({"umd-extract", LargeUmdExtraction}), true);

}  // namespace
}  // namespace velisto::bench

// Extraction of the large UMD book into a temporary project: time and peak memory.
#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"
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
  void Warn(const std::string&) override {}

 private:
  std::string folder_;
  NoProgress progress_;
};

// One extraction: its peak memory is the figure, and a second one in the
// same process would find the first one's memory.
constexpr int kRounds = 1;

void LargeUmdExtraction(int) {
  const BookFile& book = LargeUmd();
  const std::string folder = NewFolder("umd-extract");
  ResetPeak();
  const double before = PeakResidentMiB();

  BenchServices services(folder);
  const double seconds = SecondsOf([&] { UmdToTempProject(book.Path, services); });
  Report("umd-extract: large book (3000 chapters)",
         Format("%.3f s, %.1f MiB of text, %.0f MiB/s", seconds, book.TextMiB,
                book.TextMiB / seconds));
  Report("umd-extract: peak resident memory",
         Format("%.1f MiB (%.1f MiB before; target <= %.1f MiB)", PeakResidentMiB(), before,
                PeakTargetMiB(book.TextMiB)));
  RemoveFolder(folder);
}

const bool registered = (Register({"umd-extract", 10, kRounds, LargeUmdExtraction}), true);

}  // namespace
}  // namespace velisto::bench

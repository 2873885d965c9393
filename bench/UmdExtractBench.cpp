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
  ReaderProgress& Progress() override { return progress_; }
  void Warn(const std::string&) override {}

 private:
  NoProgress progress_;
};

// One extraction: its peak memory is the figure, and a second one in the
// same process would find the first one's memory.
constexpr int kRounds = 1;

void LargeUmdExtraction(int) {
  const BookFile& book = LargeUmd();
  ResetPeak();
  const double before = PeakResidentMiB();

  BenchServices services;
  const double seconds = SecondsOf([&] { ReadUmdBook(book.Path, services); });
  Report("umd-extract: large book (3000 chapters)",
         Format("%.3f s, %.1f MiB of text, %.0f MiB/s", seconds, book.TextMiB,
                book.TextMiB / seconds));
  Report("umd-extract: peak resident memory",
         Format("%.1f MiB (%.1f MiB before; target <= %.1f MiB)", PeakResidentMiB(), before,
                PeakTargetMiB(book.TextMiB)));
}

const bool registered = (Register({"umd-extract", 10, kRounds, LargeUmdExtraction}), true);

}  // namespace
}  // namespace velisto::bench

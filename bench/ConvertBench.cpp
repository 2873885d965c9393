// A large UMD book converted end to end through the batch run: ZIP and folder output.
#include <stdlib.h>

#include <cstdio>

#include "Bench.h"
#include "BenchBooks.h"
#include "convert/ConversionRun.h"
#include "convert/TxtWriter.h"
#include "support/FakeRunView.h"
#include "support/TempDir.h"

namespace velisto::bench {
namespace {

void ConvertOnce(const std::string& umd, const std::string& save, int textCompress) {
  test::FakeRunView view({umd});
  TxtWriter writer;
  ConversionRun run(view, StandardReaders(), &writer);
  ConversionSettings settings;
  settings.TextMergeSize = 10;
  settings.TextCompress = textCompress;
  run.StartRun(save, settings);
  run.WaitUntilIdle();
}

void LargeUmdConversion() {
  test::TempDir dir;
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string kept = oldTmp ? oldTmp : "";
  setenv("TMPDIR", dir.Path().c_str(), 1);
  const std::string umd = dir / "large.umd";
  const double textMiB = WriteLargeUmd(umd, 3000, 5000);
  const struct {
    const char* name;
    int textCompress;
  } outputs[] = {{"convert: large book, ZIP output", 0}, {"convert: large book, folder output", 1}};
  int round = 0;
  for (const auto& output : outputs) {
    ResetPeak();
    const double seconds =
        BestSeconds(1, [&] { ConvertOnce(umd, dir / ("out" + std::to_string(round++)), output.textCompress); });
    char figure[200];
    std::snprintf(figure, sizeof figure, "%.3f s, %.0f MiB/s of UTF-16 text, peak %.1f MiB",
                  seconds, textMiB / seconds, PeakResidentMiB());
    Report(output.name, figure);
  }
  oldTmp ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR");
}

const bool registered = (Register({"convert", LargeUmdConversion}), true);

}  // namespace
}  // namespace velisto::bench

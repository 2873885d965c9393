// One book converted end to end, as velisto-convert converts it: through the
// reader table, the run and the writer into a scratch save folder. The first
// bytes choose the settings (some of them read from a settings file the
// input carries), the rest is the book. Whatever the book, it ends in one
// state, and the save folder shows that state: its output whole under its
// name when it converted, nothing when it failed, never a staging name.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "convert/ConversionRun.h"
#include "convert/RunMessages.h"
#include "convert/TxtWriter.h"
#include "platform/Staging.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsLayout.h"
#include "support/FakeRunView.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* const kCodePagesOut[] = {"", "big5", "traditional", "gbk", "utf-8"};
constexpr std::size_t kHeader = 7;

const std::string& Scratch() {
  static const velisto::test::TempDir dir;
  return dir.Path();
}

// Settings from the header bytes, then (when the input says so) from the
// settings file text that follows them.
velisto::ConversionSettings SettingsOf(const std::uint8_t* h, std::string_view& rest) {
  velisto::ConversionSettings s;
  s.TextFormat = h[1] & 1;
  s.TextCompress = (h[1] >> 1) & 1;
  s.TextMerge = (h[1] >> 2) % 5;
  s.TextNameWay = (h[1] >> 5) & 3;
  s.TextMergeChapter = h[2] % 8;
  s.TextMergeSize = h[3] % 8;
  s.CodePageOut = kCodePagesOut[(h[4] & 7) % 5];
  s.FixText = (h[4] >> 3) & 1;
  s.Htm2Txt = (h[4] >> 4) & 1;
  if (h[0] & 4) {
    const std::size_t length = std::min<std::size_t>(rest.size(), h[5] | h[6] << 8);
    const std::string file = Scratch() + "/settings.reg";
    velisto::test::WriteFileBytes(file, std::string(rest.substr(0, length)));
    rest.remove_prefix(length);
    velisto::RegistryStore store(file);
    store.BaseKey = velisto::kVelistoBaseKey;
    velisto::LoadSettings(s, store, true);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader || size > kMaxFuzzInput) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const velisto::ConversionSettings settings = SettingsOf(data, rest);
  const std::string book = Scratch() + ((data[0] & 1) ? "/book.jar" : "/book.umd");
  const std::string save = Scratch() + "/out";
  velisto::test::WriteFileBytes(book, std::string(rest));

  velisto::test::FakeRunView view({book});
  velisto::TxtWriter writer;
  velisto::ConversionRun run(view, velisto::StandardReaders(), &writer);
  run.SetJobs((data[0] & 2) ? 2 : 1);
  if (!run.StartRun(save, settings)) std::abort();
  run.WaitUntilIdle();

  const std::vector<std::string> log = view.Log();
  const velisto::RunOutcome outcome = run.Outcome();
  if (log.size() != 2 || !outcome.Completed) std::abort();
  // A damaged book converted with its whole chapters has an output too.
  const bool partial = log[1].rfind(velisto::messages::kPartialPrefix, 0) == 0;
  const bool converted = log[1].rfind(" OK!", 0) == 0 || partial;
  if (outcome.FailedCount != (converted ? 0 : 1) || outcome.PartialCount != (partial ? 1 : 0))
    std::abort();
  std::size_t placed = 0;
  for (const auto& entry : fs::directory_iterator(save)) {
    if (entry.path().filename().string().rfind(".velisto-", 0) == 0) std::abort();
    ++placed;
  }
  if (placed != (converted ? 1u : 0u)) std::abort();
  fs::remove_all(save);
  unlink(book.c_str());
  unlink((Scratch() + "/book.jad").c_str());
  return 0;
}

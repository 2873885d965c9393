// velisto-convert: the batch conversion on the command line.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/ConsoleRunView.h"
#include "cli/Printable.h"
#include "cli/ConvertOptions.h"
#include "convert/ConversionRun.h"
#include "convert/TxtWriter.h"
#include "platform/ProcessMemory.h"
#include "platform/SettingsFile.h"
#include "platform/Staging.h"
#include "platform/TempFiles.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsLayout.h"

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

namespace {

constexpr int kExitAllBooks = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

constexpr int kExitInterrupted = 130;
constexpr int kJobsPerProcessor = 4;

std::atomic<int> gInterrupts{0};

void OnInterrupt(int) { ++gInterrupts; }

// The first Ctrl-C asks the run to stop like the Stop button; a second one
// ends the program at once (see main). A file that grows past the user's
// size limit is a failed write, not the end of the program.
void CatchSignals() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velisto;

  // The stored settings of the desktop program, --set overriding them.
  ConversionSettings defaults;
  RegistryStore store(SettingsFilePath());
  store.BaseKey = kVelistoBaseKey;
  LoadSettings(defaults, store, true);

  ConvertOptions options = ParseConvertOptions(argc, argv, defaults);
  switch (options.What) {
    case ConvertOptions::Action::Help:
      std::fputs(ConvertUsage(), stdout);
      return 0;
    case ConvertOptions::Action::Version:
      std::printf("velisto-convert %s\n", VELISTO_VERSION);
      return 0;
    case ConvertOptions::Action::UsageError:
      std::fprintf(stderr, "velisto-convert: %s\n%s", PrintableOnTerminal(options.Error).c_str(),
                   ConvertUsage());
      return kExitUsage;
    case ConvertOptions::Action::Convert:
      break;
  }

  ConsoleRunView view(options.Files, stdout, stderr);
  TxtWriter writer;
  ConversionRun run(view, StandardReaders(), &writer);
  const unsigned found = std::thread::hardware_concurrency();
  const int processors = found > 0 ? static_cast<int>(found) : 1;
  int jobs = options.Jobs > 0 ? options.Jobs : processors;
  // More books at a time than this only costs threads and memory.
  const int maxJobs = processors * kJobsPerProcessor;
  if (jobs > maxJobs) {
    std::fprintf(stderr, "velisto-convert: -j %d: converting %d books at a time (%d per processor)\n",
                 jobs, maxJobs, kJobsPerProcessor);
    jobs = maxJobs;
  }
  run.SetJobs(jobs);
  CatchSignals();
  KeepFreedMemory();
  run.StartRun(options.SaveFolder, options.Settings);
  bool stopAsked = false;
  // Interrupts are looked at every 50 ms; the end of the run wakes at once.
  while (run.WaitWhileBusy(std::chrono::milliseconds(50))) {
    const int interrupts = gInterrupts.load();
    if (interrupts >= 2) {
      // Leave at once, but not the temporary projects behind, nor output
      // half written under its staging name.
      RemoveStaleTempFiles(run.TempFolder(), true);
      RemoveStaleStaging(options.SaveFolder, true);
      std::fflush(stdout);
      _exit(kExitInterrupted);
    }
    if (interrupts == 1 && !stopAsked) {
      stopAsked = true;
      run.RequestStop();
    }
  }
  run.WaitUntilIdle();

  const RunOutcome outcome = run.Outcome();
  if (outcome.FolderFailed) return kExitUsage;
  if (!outcome.Completed || outcome.FailedCount > 0) return kExitSomeFailed;
  return kExitAllBooks;
}

// velisto-convert: the batch conversion on the command line.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <stop_token>

#include "book/BookFailure.h"
#include "cli/ConsoleRunView.h"
#include "cli/ConvertOptions.h"
#include "cli/Printable.h"
#include "cli/SourceList.h"
#include "cli/StopSignals.h"
#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "convert/SourceScan.h"
#include "formats/StandardFormats.h"
#include "platform/CodePageNames.h"
#include "platform/FileSystem.h"
#include "platform/ProcessMemory.h"
#include "platform/RegularFile.h"
#include "platform/SettingsFile.h"
#include "platform/Staging.h"
#include "platform/TempFiles.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

namespace {

constexpr int kExitAllBooks = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

constexpr int kExitInterrupted = 130;

void Complain(const std::string& text) {
  std::fprintf(stderr, "velisto-convert: %s\n", velisto::PrintableOnTerminal(text).c_str());
}

// A usage error: its reason on one line, and where to learn more.
int UsageFailure(const std::string& reason) {
  Complain(reason);
  std::fputs(velisto::kConvertHint, stderr);
  return kExitUsage;
}

// The settings the run starts from: the stored ones, those of --config, or
// the first-start defaults. False (with a reason) when --config's file cannot
// be read, or when the stored one is there but cannot be read or parsed: a
// run then would go on with settings the user never chose.
bool LoadBaseSettings(const velisto::ConvertOptions& options, velisto::ConversionSettings& base,
                      std::string& error) {
  using namespace velisto;
  if (options.NoConfig) {
    EmptySettingsStore nothing;
    LoadSettings(base, nothing, true);
    return true;
  }
  const std::string file = options.ConfigFile.empty() ? SettingsFilePath() : options.ConfigFile;
  // --config's file must be read whole. The stored one reads as defaults
  // when there is none, and when it is refused unread (not a regular file,
  // or too large: the store warns of it).
  const SettingsFileRead read = LoadSettingsFile(file);
  if (!options.ConfigFile.empty() && read.State != SettingsFileState::Read) {
    error = "--config " + file + ": " + read.Reason;
    return false;
  }
  if (read.State != SettingsFileState::Read && read.State != SettingsFileState::Refused &&
      !read.Missing) {
    error = file + ": " + read.Reason + "; --no-config starts from the defaults";
    return false;
  }
  RegistryStore store(file);
  store.BaseKey = kVelistoBaseKey;
  LoadSettings(base, store, true);
  return true;
}

// The books at a time: -j, else the stored Jobs, else one per processor,
// lowered with a word when more than the processors can use.
int JobsFor(int asked) {
  const int jobs = velisto::JobsForProcessors(asked);
  if (asked > jobs)
    std::fprintf(stderr,
                 "velisto-convert: -j %d: converting %d books at a time (%d per processor)\n",
                 asked, jobs, velisto::kJobsPerProcessor);
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velisto;
  const ConvertOptions options = ParseConvertOptions(argc, argv);
  switch (options.What) {
    case ConvertOptions::Action::Help:
      std::fputs(ConvertUsage(SettingsFilePath()).c_str(), stdout);
      return 0;
    case ConvertOptions::Action::Version:
      std::printf("velisto-convert %s\n", VELISTO_VERSION);
      return 0;
    case ConvertOptions::Action::UsageError:
      return UsageFailure(options.Error);
    case ConvertOptions::Action::ListSettings:
    case ConvertOptions::Action::Convert:
      break;
  }

  ConversionSettings base;
  std::string error;
  if (!LoadBaseSettings(options, base, error)) {
    Complain(error);
    return kExitUsage;
  }
  CommandLineSettings chosen = ApplyCommandLineSettings(options, base);
  if (!chosen.Error.empty()) return UsageFailure(chosen.Error);
  for (const std::string& warning : chosen.Warnings) Complain("warning: " + warning);
  ConversionSettings& settings = chosen.Settings;
  if (!options.SaveConfigFile.empty() &&
      !SaveSettingsFile(settings, options.SaveConfigFile, error)) {
    Complain("--save-config " + options.SaveConfigFile + ": " + error);
    return kExitUsage;
  }
  if (options.What == ConvertOptions::Action::ListSettings) {
    std::fputs(ListSettings(settings, ProcessAnsiCodePage(), options.ListAll).c_str(), stdout);
    return 0;
  }
  if (options.Inputs.empty() && options.FromFile.empty()) return kExitAllBooks;
  if (options.NoJad) settings.WriteJad = 0;

  BookList books;
  int troubles = 0;
  if (!GatherSources(options, books, troubles, error, Complain)) {
    Complain(error);
    return kExitUsage;
  }
  std::FILE* report = nullptr;
  if (options.ReportFile == "-") {
    report = stdout;
  } else if (!options.ReportFile.empty()) {
    report = std::fopen(options.ReportFile.c_str(), "w");
    if (!report) {
      Complain("--report " + options.ReportFile + ": " + std::strerror(errno));
      return kExitUsage;
    }
  }
  // With the report on standard output, the log makes way for it.
  std::FILE* logOut = report == stdout ? stderr : stdout;

  std::set<std::string> outputFolders{options.SaveFolder};
  for (const std::string& subfolder : books.Subfolders())
    if (!subfolder.empty()) outputFolders.insert(options.SaveFolder + "/" + subfolder);

  const RunRequest request{std::move(books),
                           options.SaveFolder,
                           settings,
                           JobsFor(options.Jobs >= 0 ? options.Jobs : settings.Jobs),
                           options.SkipExisting,
                           options.NoPartial};
  // The view names the books only in the report, from the run's own list.
  // Quiet, the log is left out and the bars too; the closing words and
  // every problem still go to standard error.
  ConsoleRunView view(&request.Sources, options.Quiet ? nullptr : logOut, stderr, !options.Quiet,
                      report);
  // A file that grows past the user's size limit is a failed write, not the
  // end of the program.
  signal(SIGXFSZ, SIG_IGN);
  RunOutcome outcome;
  {
    std::stop_source stop;
    const StopSignals signals(stop, [&outputFolders] {
      // Leave at once, but not the archive spools behind, nor output
      // half written under its staging name (the run's threads make no
      // more meanwhile).
      EndStaging();
      RemoveStaleTempFiles(RunTempFolder(), true);
      for (const std::string& folder : outputFolders) RemoveStaleStaging(folder, true);
      std::fflush(stdout);
      _exit(kExitInterrupted);
    });
    KeepFreedMemory();
    BookOutputPlace writer{StandardOutputFormats()};
    ConversionRun run(StandardReaders(), &writer);
    outcome = run.Run(request, view, stop.get_token());
  }

  if (outcome.FolderFailed) Complain(outcome.FolderReason);
  const BookReport rest = outcome.FolderFailed
                              ? BookReport{BookReport::Status::Failed, outcome.FolderReason}
                              : BookReport{BookReport::Status::Stopped, kNotStartedReason};
  // The report's error is the one its failing write, flush or close gave.
  int reportError = view.Finish(rest) ? 0 : view.ReportError();
  if (report && report != stdout && std::fclose(report) != 0 && reportError == 0)
    reportError = errno;
  if (reportError != 0) {
    Complain("--report " + options.ReportFile + ": " + std::strerror(reportError));
    troubles++;
  }
  if (outcome.FolderFailed) return kExitUsage;
  if (!outcome.Completed || outcome.FailedCount > 0 || outcome.PartialCount > 0 || troubles > 0)
    return kExitSomeFailed;
  return kExitAllBooks;
}

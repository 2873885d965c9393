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

// The settings the run starts from: the stored ones, those of --config, or
// the first-start defaults. False (with a reason) when --config's file cannot
// be read.
bool LoadBaseSettings(const velisto::ConvertOptions& options, velisto::ConversionSettings& base,
                      std::string& error) {
  using namespace velisto;
  if (options.NoConfig) {
    EmptySettingsStore nothing;
    LoadSettings(base, nothing, true);
    return true;
  }
  const std::string file = options.ConfigFile.empty() ? SettingsFilePath() : options.ConfigFile;
  // --config's file must be read whole; the stored one reads as defaults
  // when it cannot be (the store warns when it refuses it).
  if (!options.ConfigFile.empty()) {
    const SettingsFileRead read = LoadSettingsFile(file);
    if (read.State != SettingsFileState::Read) {
      error = "--config " + file + ": " + read.Reason;
      return false;
    }
  }
  RegistryStore store(file);
  store.BaseKey = kVelistoBaseKey;
  LoadSettings(base, store, true);
  return true;
}

// The books to convert: files as given, folders scanned, then --from's
// lines. False (with a reason) when --from's list cannot be read; problems
// with folders are told and counted in `troubles`.
bool GatherSources(const velisto::ConvertOptions& options, std::vector<velisto::FoundBook>& books,
                   int& troubles, std::string& error) {
  using namespace velisto;
  const ReaderTable readers = StandardReaders();
  for (const std::string& input : options.Inputs) {
    struct stat status {};
    if (stat(input.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      books.push_back({input, ""});
      continue;
    }
    SourceScan scan = FindBooksBelow(input, readers);
    for (const std::string& problem : scan.Problems) Complain(problem);
    troubles += static_cast<int>(scan.Problems.size());
    if (scan.Books.empty() && scan.Problems.empty())
      Complain(input + ": no " + ReaderExtensions(readers, " or ") + " files below it");
    books.insert(books.end(), std::make_move_iterator(scan.Books.begin()),
                 std::make_move_iterator(scan.Books.end()));
  }
  if (options.FromFile.empty()) return true;
  // A path is opened without waiting and refused unless it is a regular
  // file: a FIFO named there would block the run for ever.
  std::FILE* in = stdin;
  if (options.FromFile != "-") {
    const int fd = OpenRegularFile(options.FromFile);
    in = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (!in) {
      const int why = errno;
      if (fd >= 0) close(fd);
      error = "--from " + options.FromFile + ": " +
              (why == EISDIR   ? "a folder, not a list"
               : why == EINVAL ? "not a regular file"
                               : std::strerror(why));
      return false;
    }
  }
  // Lines are taken as they are, NUL bytes included: a line holding one
  // names no file, and its book fails before anything is opened. A line
  // longer than any path could be makes no list, and is never held whole.
  constexpr std::size_t kMostLineBytes = 1 << 20;
  std::string line;
  bool tooLong = false;
  const auto take = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a list made on Windows
    if (!line.empty()) books.push_back({line, ""});
    line.clear();
  };
  char chunk[1 << 16];
  for (std::size_t got; !tooLong && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
    for (std::size_t at = 0; at < got && !tooLong;) {
      const char* end = static_cast<const char*>(std::memchr(chunk + at, '\n', got - at));
      const std::size_t length = end ? static_cast<std::size_t>(end - chunk) - at : got - at;
      tooLong = line.size() + length > kMostLineBytes;
      if (tooLong) break;
      line.append(chunk + at, length);
      at += length;
      if (end) {
        take();
        ++at;
      }
    }
  }
  const int readError = errno;
  const bool whole = !tooLong && std::feof(in) && !std::ferror(in);
  if (in != stdin) std::fclose(in);
  if (tooLong) {
    error = "--from " + options.FromFile + ": a line longer than 1 MiB";
    return false;
  }
  if (!whole) {
    error =
        WithSystemError("--from " + options.FromFile + ": cannot be read to its end", readError);
    return false;
  }
  take();  // a last line without its line break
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
      std::fprintf(stderr, "velisto-convert: %s\n%s", PrintableOnTerminal(options.Error).c_str(),
                   ConvertUsage(SettingsFilePath()).c_str());
      return kExitUsage;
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
  if (!chosen.Error.empty()) {
    std::fprintf(stderr, "velisto-convert: %s\n%s", PrintableOnTerminal(chosen.Error).c_str(),
                 ConvertUsage(SettingsFilePath()).c_str());
    return kExitUsage;
  }
  for (const std::string& warning : chosen.Warnings) Complain("warning: " + warning);
  ConversionSettings& settings = chosen.Settings;
  if (options.What == ConvertOptions::Action::ListSettings) {
    std::fputs(ListSettings(settings, ProcessAnsiCodePage()).c_str(), stdout);
    return 0;
  }
  if (options.NoJad) settings.WriteJad = 0;

  std::vector<FoundBook> books;
  int troubles = 0;
  if (!GatherSources(options, books, troubles, error)) {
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
  for (const FoundBook& book : books)
    if (!book.Subfolder.empty()) outputFolders.insert(options.SaveFolder + "/" + book.Subfolder);

  // The view names the books only in the report: without one, the list (of
  // any length) is held once.
  ConsoleRunView view(report ? books : std::vector<FoundBook>(), logOut, stderr, !options.Quiet,
                      report);
  const RunRequest request{std::move(books),
                           options.SaveFolder,
                           settings,
                           JobsFor(options.Jobs > 0 ? options.Jobs : settings.Jobs),
                           options.SkipExisting,
                           options.NoPartial};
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

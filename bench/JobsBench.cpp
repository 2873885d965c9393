// 100 medium UMD books converted by the real velisto-convert with --jobs 1
// and --jobs 2: what the second worker gains.

#include "Bench.h"
#include "BenchBooks.h"
#include "BenchWorkspace.h"
#include "Rounds.h"
#include "support/RunProgram.h"

namespace velisto::bench {
namespace {

constexpr int kBooks = 100;  // as WriteMediumBatch writes them
// Each round runs --jobs 1 and --jobs 2 once.
constexpr int kRounds = 3;

struct ProgramRun {
  bool Unavailable = false;  // the program does not know --jobs
  std::string Failure;       // why a run did not convert every book
  Rounds Seconds;            // each run that converted every book
};

// Whether the program's help offers --jobs (older builds stop with a usage error).
bool HasJobsOption() {
  const std::string home = NewFolder("jobs-home");
  const test::ProgramResult help = test::RunProgram(VELISTO_CONVERT_BIN, {"--help"}, home);
  RemoveFolder(home);
  return help.ExitCode == 0 && help.Out.find("--jobs") != std::string::npos;
}

// One run into a fresh save folder. The program keeps its settings in
// home/.config (RunProgram points XDG_CONFIG_HOME there), never the user's.
void RunOnce(const std::vector<std::string>& books, int jobs, ProgramRun& run) {
  const std::string home = NewFolder("jobs-home");
  const std::string save = NewFolder("jobs-out");
  test::ProgramOptions options;
  options.Environment = {"TMPDIR=" + NewFolder("jobs-tmp")};
  options.TimeLimitSeconds = 900;
  std::vector<std::string> args = {"-o", save, "--jobs", std::to_string(jobs)};
  args.insert(args.end(), books.begin(), books.end());

  test::ProgramResult result;
  const double seconds =
      SecondsOf([&] { result = test::RunProgram(VELISTO_CONVERT_BIN, args, home, options); });
  const FolderSize written = SizeOfFolder(save);
  RemoveFolder(save);
  RemoveFolder(home);
  if (result.ExitCode == 2 && result.Err.find("unknown option '--jobs'") != std::string::npos) {
    run.Unavailable = true;
  } else if (result.ExitCode != 0 || written.Files != kBooks) {
    run.Failure = Format("FAILED: exit %d, %d of %d books written: %.200s", result.ExitCode,
                         written.Files, kBooks, result.Err.c_str());
  } else {
    run.Seconds.Add(seconds);
  }
}

void MediumBookJobs(int rounds) {
  if (!HasJobsOption()) {
    Report("jobs: 100 books", "velisto-convert --jobs not available");
    return;
  }
  const std::string folder = NewFolder("jobs-books");
  const std::vector<std::string> books = WriteMediumBatch(folder);
  ProgramRun one, two;
  const auto stopped = [&] {
    return one.Unavailable || two.Unavailable || !one.Failure.empty() || !two.Failure.empty();
  };
  for (int round = 0; round < rounds && !stopped(); ++round) {
    TakeTurns(round, {[&] {
                        if (!stopped()) RunOnce(books, 1, one);
                      },
                      [&] {
                        if (!stopped()) RunOnce(books, 2, two);
                      }});
  }
  RemoveFolder(folder);
  if (one.Unavailable || two.Unavailable) {
    Report("jobs: 100 books", "velisto-convert --jobs not available");
    return;
  }
  for (const auto& [name, run] : {std::pair{"jobs: 100 books, --jobs 1", &one},
                                  std::pair{"jobs: 100 books, --jobs 2", &two}}) {
    if (!run->Failure.empty())
      Report(name, run->Failure);
    else if (!run->Seconds.Empty())
      Report(name, DescribeRounds(run->Seconds, 3, " s"));
  }
  if (one.Failure.empty() && two.Failure.empty())
    Report("jobs: --jobs 1 / --jobs 2",
           DescribeRatio(RatioEachRound(one.Seconds, two.Seconds), ">= 1.7"));
}

const bool registered = (Register({"jobs", 60, kRounds, MediumBookJobs}), true);

}  // namespace
}  // namespace velisto::bench

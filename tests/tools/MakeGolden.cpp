// Runs the golden conversions: records their manifest, checks a build
// against it, or keeps the books and outputs of some sets to look at.
// Usage: make-golden --write FILE | --check FILE | --keep DIR [--set ID]... | --list
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "golden/GoldenManifest.h"
#include "golden/GoldenRun.h"
#include "support/TempDir.h"

namespace {

using namespace velisto::golden;

constexpr char kUsage[] =
    "usage: make-golden --write FILE      run every option set, write the manifest\n"
    "       make-golden --check FILE      run every option set (or those of --set), compare\n"
    "       make-golden --keep DIR        run every option set (or those of --set), keep its\n"
    "                                     books and outputs below DIR/ID\n"
    "       make-golden --list            list the option sets\n"
    "       --set ID                      with --check or --keep: only this set; repeatable\n";

// A non-empty path doubles as the sign that its mode was asked for, so an empty argument counts as
// not asking.
struct Request {
  std::string Write, Check, Keep;
  std::vector<std::string> Sets;
  bool List = false;
};

// False for arguments that ask for nothing or for two things.
bool Parse(int argc, char** argv, Request& request) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Points at the field the next argument goes to, and is null for --list, --set and unknown
    // words.
    std::string* value = arg == "--write"   ? &request.Write
                         : arg == "--check" ? &request.Check
                         : arg == "--keep"  ? &request.Keep
                                            : nullptr;
    if (arg == "--list") {
      request.List = true;
    } else if (arg == "--set" && i + 1 < argc) {
      // The value is taken as it stands, even when it looks like an option. An option that comes
      // last without its value falls through to the refusal.
      request.Sets.push_back(argv[++i]);
    } else if (value && i + 1 < argc) {
      *value = argv[++i];
    } else {
      return false;
    }
  }
  // The bools add up as integers, so exactly one mode passes. --write refuses --set because a
  // manifest of a few sets would replace the full one.
  const int asked =
      !request.Write.empty() + !request.Check.empty() + !request.Keep.empty() + request.List;
  return asked == 1 && (request.Write.empty() || request.Sets.empty());
}

// Keeps the order of AllOptionSets() and takes a set once even if its ID is given twice; no IDs at
// all means all sets. The pointers refer to the elements AllOptionSets() hands out, so those must
// outlive the result. Of several unknown IDs the last is reported.
std::vector<const OptionSet*> Chosen(const std::vector<std::string>& ids, std::string& unknown) {
  std::vector<const OptionSet*> sets;
  for (const OptionSet& set : AllOptionSets())
    if (ids.empty() || std::find(ids.begin(), ids.end(), set.Id) != ids.end()) sets.push_back(&set);
  for (const std::string& id : ids) {
    const bool known =
        std::any_of(sets.begin(), sets.end(), [&](const OptionSet* s) { return s->Id == id; });
    if (!known) unknown = id;
  }
  return sets;
}

// Runs the sets a few at a time, each in a folder of its own: below keep,
// or a temporary one removed after it.
std::vector<GoldenLine> RunSets(const std::vector<const OptionSet*>& sets,
                                const std::vector<GoldenBook>& books, const std::string& keep) {
  const Programs programs = {VELISTO_CONVERT_BIN, VELISTO_FIX_BIN};
  std::vector<GoldenLine> lines;
  std::mutex mutex;
  // The workers share this counter; each index is fetched by one atomic increment, so no set runs
  // twice and a slow set holds up only its own worker.
  std::atomic<std::size_t> next{0};
  // Half the hardware threads, but at least one: 8 give 4, while 1 or an unknown count (0) would
  // give none without the max.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency() / 2);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < sets.size(); i = next++) {
        SetOutputs found;
        if (keep.empty()) {
          velisto::test::TempDir dir;
          found = RunOptionSet(*sets[i], books, programs, dir.Path());
        } else {
          const std::string dir = keep + "/" + sets[i]->Id;
          // Clears what an earlier run kept for this set, so that no stale file is taken for a new
          // output.
          std::filesystem::remove_all(dir);
          std::filesystem::create_directories(dir);
          found = RunOptionSet(*sets[i], books, programs, dir);
        }
        // Held only for the report and the shared list, never while a set runs, so the sets
        // overlap. The lines therefore arrive in the order the sets finish, which can differ
        // between runs.
        std::lock_guard lock(mutex);
        std::fprintf(stderr, "make-golden: %s: %zu outputs\n", sets[i]->Id.c_str(),
                     found.Lines.size());
        lines.insert(lines.end(), found.Lines.begin(), found.Lines.end());
      }
    });
  }
  // The threads hold references to locals of this function, so all must end before it returns.
  for (std::thread& thread : threads) thread.join();
  return lines;
}

int List() {
  for (const OptionSet& set : AllOptionSets())
    std::printf("%s\t%s\n\t%s\n", set.Id.c_str(), set.Meaning.c_str(), CommandLineOf(set).c_str());
  return 0;
}

// Compares only the recorded lines of the sets that ran; otherwise the sets left out would count
// as missing. An unreadable manifest and a difference both give 1.
int Check(const std::string& file, const std::vector<GoldenLine>& now,
          const std::vector<const OptionSet*>& sets, bool withInputs) {
  const ReadManifest recorded = ReadManifestFile(file);
  if (!recorded.Error.empty()) {
    std::fprintf(stderr, "make-golden: %s\n", recorded.Error.c_str());
    return 1;
  }
  std::vector<GoldenLine> compared;
  if (withInputs) compared = LinesOfSet(recorded.Lines, kInputSet);
  for (const OptionSet* set : sets) {
    const std::vector<GoldenLine> of = LinesOfSet(recorded.Lines, set->Id);
    compared.insert(compared.end(), of.begin(), of.end());
  }
  const std::vector<std::string> differences = Differences(compared, now);
  for (const std::string& difference : differences) std::printf("%s\n", difference.c_str());
  std::fprintf(stderr, "make-golden: %zu outputs, %zu differ from %s\n", now.size(),
               differences.size(), file.c_str());
  return differences.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (!Parse(argc, argv, request)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (request.List) return List();
  std::string unknown;
  const std::vector<const OptionSet*> sets = Chosen(request.Sets, unknown);
  // Checked before the books are made and the programs run, so a mistyped ID costs no time.
  if (!unknown.empty()) {
    std::fprintf(stderr, "make-golden: no option set is called %s (--list lists them)\n",
                 unknown.c_str());
    return 2;
  }
  const std::vector<GoldenBook> books = GoldenBooks(VELISTO_SAMPLES_DIR);
  std::vector<GoldenLine> lines = RunSets(sets, books, request.Keep);
  // The lines of the input books join only a full run. Check gets the same flag, so both sides of
  // its comparison hold them or neither does.
  const bool everySet = request.Sets.empty();
  if (everySet) {
    const std::vector<GoldenLine> inputs = InputLines(books);
    lines.insert(lines.end(), inputs.begin(), inputs.end());
  }
  if (!request.Check.empty()) return Check(request.Check, lines, sets, everySet);
  if (!request.Keep.empty()) return 0;

  std::ofstream out(request.Write, std::ios::binary | std::ios::trunc);
  out << FormatManifest(std::move(lines));
  // Closing flushes what is still buffered, so the test after it catches a failed open, a failed
  // write and a failed flush alike.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make-golden: cannot write %s: %s\n", request.Write.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}

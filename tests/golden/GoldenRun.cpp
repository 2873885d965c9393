#include "golden/GoldenRun.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "golden/FixTexts.h"
#include "golden/OutputHashes.h"
#include "golden/Sha256.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace velisto::golden {
namespace {

namespace fs = std::filesystem;

// 2009-02-13 23:31:30 UTC: an EPUB's times are its source file's.
constexpr time_t kBookTime = 1234567890;
constexpr char kInputs[] = "in";
constexpr char kOutputs[] = "out";
constexpr char kNoBook[] = "-";

// Without -q, which leaves the log out: the log lines are outputs too. (No
// bars are drawn: standard error is no terminal.)
std::vector<std::string> ConvertArguments(const OptionSet& set) {
  std::vector<std::string> args = {"--no-config", "-o", kOutputs};
  args.insert(args.end(), set.Options.begin(), set.Options.end());
  args.push_back(kInputs);
  return args;
}

bool InSlice(const GoldenBook& book, int slice) {
  return slice == kEverySlice || book.Slice == kEverySlice || book.Slice == slice;
}

std::string InputPath(const GoldenBook& book) {
  return std::string(kInputs) + "/" + book.Id + "/" + book.FileName;
}

void WriteBooks(const std::vector<GoldenBook>& books, int slice, const std::string& workDir,
                std::set<std::string>& written) {
  for (const GoldenBook& book : books) {
    if (!InSlice(book, slice)) continue;
    fs::create_directories(workDir + "/" + kInputs + "/" + book.Id);
    const std::string path = workDir + "/" + InputPath(book);
    test::WriteFileBytes(path, book.Bytes);
    const timespec times[2] = {{kBookTime, 0}, {kBookTime, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
      throw std::runtime_error("cannot set the time of " + path);
    written.insert(InputPath(book));
  }
}

std::string ConsoleDigest(const std::vector<test::ProgramResult>& results) {
  Sha256 sha;
  for (const test::ProgramResult& result : results) {
    sha.AddNumber(static_cast<std::uint64_t>(result.ExitCode));
    sha.AddNumber(static_cast<std::uint64_t>(result.Signal));
    sha.AddFramed(result.Out);
    sha.AddFramed(result.Err);
  }
  return sha.Hex();
}

// Where an output lies: its book, the folder below out/ or in/, and its
// path below out/BOOK/, or in/NAME for a file beside the book. A book's
// folder that the run left empty is "./".
GoldenLine Placed(const std::string& setId, const fs::path& below, bool besideBook, bool folder) {
  GoldenLine line{"", setId, kNoBook, below.string()};
  auto part = below.begin();
  if (part == below.end() || (std::next(part) == below.end() && !folder)) return line;
  line.Book = part->string();
  fs::path rest;
  for (++part; part != below.end(); ++part) rest /= *part;
  line.Path = (besideBook ? std::string(kInputs) + "/" : "") +
              (rest.empty() ? "." : rest.string()) + (folder ? "/" : "");
  return line;
}

// Every file below in/ and out/ that the run made, and every folder it left
// empty.
void CollectOutputs(const std::string& setId, const std::string& workDir,
                    const std::set<std::string>& inputs, std::vector<GoldenLine>& lines) {
  for (const char* top : {kInputs, kOutputs}) {
    const fs::path root = fs::path(workDir) / top;
    if (!fs::exists(root)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (inputs.count(entry.path().lexically_relative(workDir).string())) continue;
      const bool folder = entry.is_directory() && !entry.is_symlink();
      if (folder && !fs::is_empty(entry.path())) continue;
      GoldenLine line =
          Placed(setId, entry.path().lexically_relative(root), top == kInputs, folder);
      line.Hash = folder ? Sha256Hex("") : OutputDigest(entry.path().string());
      lines.push_back(std::move(line));
    }
  }
}

// What a person needs to see of a run whose console line changed.
std::string ConsoleText(const std::string& what, const test::ProgramResult& result) {
  constexpr std::size_t kShown = 2000;
  std::string text = what + ": exit status " + std::to_string(result.ExitCode);
  if (result.Signal) text += ", signal " + std::to_string(result.Signal);
  if (!result.Err.empty()) text += ", standard error:\n" + result.Err.substr(0, kShown);
  return text + "\n";
}

SetOutputs RunConvertSet(const OptionSet& set, const std::vector<GoldenBook>& books,
                         const Programs& programs, const std::string& workDir) {
  std::set<std::string> inputs;
  WriteBooks(books, set.Slice, workDir, inputs);
  test::ProgramOptions options;
  options.Environment = GoldenEnvironment();
  const test::ProgramResult result =
      test::RunProgram(programs.Convert, ConvertArguments(set), workDir, options);
  SetOutputs outputs{{{ConsoleDigest({result}), set.Id, kNoBook, kConsolePath}},
                     ConsoleText("velisto-convert", result)};
  CollectOutputs(set.Id, workDir, inputs, outputs.Lines);
  return outputs;
}

// Each run's standard output is its output; the exit statuses and what went
// to standard error are the text's console line.
SetOutputs RunFixSet(const OptionSet& set, const Programs& programs, const std::string& workDir) {
  SetOutputs outputs;
  for (const FixText& text : FixTexts()) {
    // Named as below the run's folder: what the program prints of it must
    // not hold the temporary folder's name.
    const std::string path = text.Id + ".txt";
    test::WriteFileBytes(workDir + "/" + path, text.Bytes);
    std::vector<test::ProgramResult> results;
    for (const FixRun& run : set.FixRuns) {
      std::vector<std::string> args = text.Options;
      for (const std::string& rule : run.Rules) {
        args.push_back("-r");
        args.push_back(rule);
      }
      args.push_back(path);
      test::ProgramOptions options;
      options.Environment = GoldenEnvironment();
      results.push_back(test::RunProgram(programs.Fix, args, workDir, options));
      const test::ProgramResult& result = results.back();
      outputs.Lines.push_back({Sha256Hex(result.Out), set.Id, text.Id, run.Label});
      if (result.ExitCode != 0 || !result.Err.empty())
        outputs.Console += ConsoleText("velisto-fix " + run.Label + " on " + text.Id, result);
    }
    outputs.Lines.push_back({ConsoleDigest(results), set.Id, text.Id, kConsolePath});
  }
  return outputs;
}

}  // namespace

const std::vector<std::string>& GoldenEnvironment() {
  static const std::vector<std::string> environment = {"TZ=UTC", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                                       "LANGUAGE="};
  return environment;
}

std::vector<GoldenLine> InputLines(const std::vector<GoldenBook>& books) {
  std::vector<GoldenLine> lines;
  for (const GoldenBook& book : books)
    lines.push_back({Sha256Hex(book.Bytes), kInputSet, book.Id, InputPath(book)});
  return lines;
}

SetOutputs RunOptionSet(const OptionSet& set, const std::vector<GoldenBook>& books,
                        const Programs& programs, const std::string& workDir) {
  return set.Program == Tool::Convert ? RunConvertSet(set, books, programs, workDir)
                                      : RunFixSet(set, programs, workDir);
}

std::string CommandLineOf(const OptionSet& set) {
  std::string line = set.Program == Tool::Convert ? "velisto-convert" : "velisto-fix";
  if (set.Program == Tool::Convert) {
    for (const std::string& arg : ConvertArguments(set))
      line += " " + (arg.find_first_of(" |<>*?\"'") == std::string::npos ? arg : "'" + arg + "'");
  } else {
    line += " [--utf8] -r RULE... TEXT, for each of " + std::to_string(set.FixRuns.size()) +
            " rule lists";
  }
  return line;
}

}  // namespace velisto::golden

// What velisto-convert reads besides the books: --config's settings file,
// the stored one, --from's list and the folders it scans, each of them odd
// or hostile (huge, a FIFO, a folder, NUL bytes, paths past PATH_MAX), and
// the report written where there is no room. Each is refused at once with
// its reason; nothing blocks, and nothing is dropped without a word.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/SettingsFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;
using ::testing::HasSubstr;

// Long enough for any of these runs; a blocked one is killed after it.
constexpr int kSecondsAllowed = 20;

class InputFilesTest : public ::testing::Test {
 protected:
  ProgramResult Convert(const std::vector<std::string>& args) {
    test::ProgramOptions options;
    options.TimeLimitSeconds = kSecondsAllowed;
    return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path(), options);
  }
  void Book(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
    test::UmdSource book;
    book.Chapters = {{"一", "甲\n"}};
    test::WriteFileBytes(dir / path, test::WriteUmd(book));
  }
  // A file of `size` bytes that starts with `head`, the rest a hole: as
  // large as wanted at no cost, and one line when head has no line break
  // after its first.
  void SparseFile(const std::string& path, const std::string& head, off_t size) {
    test::WriteFileBytes(dir / path, head);
    ASSERT_EQ(truncate((dir / path).c_str(), size), 0);
  }
  void Fifo(const std::string& path) { ASSERT_EQ(mkfifo((dir / path).c_str(), 0600), 0); }
  std::string StoredSettingsPath() { return dir / ".config/velisto/settings.reg"; }
  TempDir dir;
};

// A valid settings file of exactly `size` bytes: sections of no values.
std::string SettingsOfSize(size_t size) {
  std::string text =
      "Velisto settings 1\n[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\n"
      "\"TextMergeSize\"=dword:00000042\n";
  for (int i = 0; text.size() + 16 < size; ++i) text += "[" + std::to_string(i) + "]\n";
  text += "[" + std::string(size - text.size() - 3, 'z') + "]\n";
  return text;
}

// The value --list-settings shows for a setting.
std::string Listed(const ProgramResult& r, const std::string& name) {
  std::smatch m;
  const std::regex line("(^|\n)" + name + " +(number|text) +([^ ]+) ");
  return std::regex_search(r.Out, m, line) ? m[3].str() : "(missing)";
}

TEST_F(InputFilesTest, AConfigFileThatCannotBeReadWholeEndsTheRunWithItsReason) {
  Book("in/a.umd");
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"line.reg", [&] { SparseFile("line.reg", "Velisto settings 1\n[", off_t{300} << 20); },
       "larger than 1 MiB"},
      {"big.reg", [&] { test::WriteFileBytes(dir / "big.reg", SettingsOfSize((1 << 20) + 1)); },
       "larger than 1 MiB"},
      {"fifo.reg", [&] { Fifo("fifo.reg"); }, "not a regular file"},
      {"folder.reg", [&] { std::filesystem::create_directory(dir / "folder.reg"); },
       "a folder, not a settings file"},
      {"/dev/zero", [] {}, "not a regular file"},
      {"missing.reg", [] {}, "No such file or directory"},
      {"in/a.umd", [] {},
       "not a Velisto settings file (its first line is not \"Velisto settings 1\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const ProgramResult r = Convert({"--config", c.name, "-o", "out", "in/a.umd"});
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, std::string("velisto-convert: --config ") + c.name + ": " + c.reason + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));

  // A file of 1 MiB exactly is still read.
  test::WriteFileBytes(dir / "full.reg", SettingsOfSize(1 << 20));
  ASSERT_EQ(std::filesystem::file_size(dir / "full.reg"), 1u << 20);
  const ProgramResult full = Convert({"--config", "full.reg", "--list-settings"});
  EXPECT_EQ(full.ExitCode, 0) << full.Err;
  EXPECT_EQ(Listed(full, "TextMergeSize"), "66");
}

// The stored file is no choice of the run's: one that is refused unread is
// warned of once and the run goes on from the defaults.
TEST_F(InputFilesTest, AStoredSettingsFileRefusedUnreadGivesAWarningAndTheDefaults) {
  Book("in/a.umd");
  const std::string stored = StoredSettingsPath();
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"one long line",
       [&] {
         SparseFile(".config/velisto/settings.reg", "Velisto settings 1\n[", off_t{300} << 20);
       },
       "larger than 1 MiB"},
      {"a FIFO", [&] { Fifo(".config/velisto/settings.reg"); }, "not a regular file"},
      {"a folder", [&] { std::filesystem::create_directory(stored); },
       "a folder, not a settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / ".config");
    std::filesystem::create_directories(dir / ".config/velisto");
    c.make();
    const ProgramResult listed = Convert({"--list-settings"});
    EXPECT_FALSE(listed.TimedOut);
    EXPECT_EQ(listed.ExitCode, 0);
    EXPECT_EQ(Listed(listed, "TextMergeSize"), "10") << "the first-start default";
    const std::string warning = "velisto-convert: warning: " + stored + ": " + c.reason +
                                "; the default settings are used\n";
    EXPECT_EQ(listed.Err, warning) << "told once, however many values are read";

    std::filesystem::remove_all(dir / "out");
    const ProgramResult run = Convert({"-o", "out", "in/a.umd"});
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, warning);
    EXPECT_TRUE(std::filesystem::exists(dir / "out/a.umd.zip"));
  }
}

// A stored file that is there but cannot be parsed is no first start: the
// run would go on with settings nobody chose. It stops, naming the file and
// the line, unless --no-config says to start from the defaults.
TEST_F(InputFilesTest, AStoredSettingsFileThatCannotBeParsedStopsTheRunWithItsLine) {
  Book("in/a.umd");
  const std::string stored = StoredSettingsPath();
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"Velisto settings 1\n[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\n"
       "\"TextFormat\"=dword:00000001\n\"TextMerge\"=3\n",
       "not a Velisto settings file (line 4 is not in its format)"},
      {"[Software\\DarnixSoft]\n",
       "not a Velisto settings file (its first line is not \"Velisto settings 1\")"},
  };
  std::filesystem::create_directories(dir / ".config/velisto");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test::WriteFileBytes(stored, c.text);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", "out", "in/a.umd"}, {"--list-settings"}}) {
      const ProgramResult r = Convert(args);
      EXPECT_EQ(r.ExitCode, 2);
      EXPECT_EQ(r.Err, "velisto-convert: " + stored + ": " + c.reason +
                           "; --no-config starts from the defaults\n");
      EXPECT_EQ(r.Out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    const ProgramResult fresh = Convert({"--no-config", "-o", "out", "in/a.umd"});
    EXPECT_EQ(fresh.ExitCode, 0) << fresh.Err;
    EXPECT_EQ(test::ReadFileBytes(stored), c.text) << "left as it was";
    std::filesystem::remove_all(dir / "out");
  }
}

// --save-config writes the settings a run would use (the stored ones or
// --config's, then --set's) as a settings file that --config reads back the
// same; a file there that is no settings file is never replaced.
TEST_F(InputFilesTest, SaveConfigWritesTheRunsSettingsAsASettingsFile) {
  const ProgramResult saved = Convert({"--no-config", "-e", "utf-8", "--set", "TextMerge=all",
                                       "--set", "BookTitle=诗经", "--save-config", "mine.reg"});
  ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
  EXPECT_EQ(saved.Out, "") << "no books: nothing else is done";
  const std::string text = test::ReadFileBytes(dir / "mine.reg");
  EXPECT_EQ(text.rfind("Velisto settings 1\n", 0), 0u) << text;
  EXPECT_THAT(text, HasSubstr("[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\n"));
  EXPECT_THAT(text, HasSubstr("\"TextFormat\"=dword:00000002\n"));
  EXPECT_THAT(text, HasSubstr("\"TextMerge\"=dword:00000003\n"));

  const ProgramResult fromFile = Convert({"--config", "mine.reg", "--list-settings=all"});
  const ProgramResult fromOptions =
      Convert({"--no-config", "-e", "utf-8", "--set", "TextMerge=3", "--list-settings=all"});
  ASSERT_EQ(fromFile.ExitCode, 0) << fromFile.Err;
  EXPECT_EQ(fromFile.Out, fromOptions.Out);
  EXPECT_EQ(Listed(fromFile, "TextFormat"), "utf-8");

  // Saved again over it: the values change, a value of another's is kept.
  test::WriteFileBytes(dir / "mine.reg", text + "\n[Software\\Other]\n\"Kept\"=\"yes\"\n");
  ASSERT_EQ(
      Convert({"--config", "mine.reg", "--set", "TextMerge=none", "--save-config", "mine.reg"})
          .ExitCode,
      0);
  EXPECT_EQ(Listed(Convert({"--config", "mine.reg", "--list-settings"}), "TextMerge"), "none");
  EXPECT_THAT(test::ReadFileBytes(dir / "mine.reg"), HasSubstr("\"Kept\"=\"yes\""));

  // And with books, the run goes on after the file is written.
  Book("in/a.umd");
  const ProgramResult run =
      Convert({"--no-config", "--save-config", "run.reg", "-o", "out", "in/a.umd"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(std::filesystem::exists(dir / "run.reg"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a.umd.zip"));

  test::WriteFileBytes(dir / "notes.txt", "my notes\n");
  const ProgramResult refused = Convert({"--no-config", "--save-config", "notes.txt"});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Err,
            "velisto-convert: --save-config notes.txt: not a Velisto settings file (its first "
            "line is not \"Velisto settings 1\")\n");
  EXPECT_EQ(test::ReadFileBytes(dir / "notes.txt"), "my notes\n");
}

// The README's example of a settings file is one velisto-convert reads.
TEST_F(InputFilesTest, TheReadmesSettingsFileExampleReadsAsItSays) {
  const std::string readme = test::ReadFileBytes(std::string(VELISTO_DATA_DIR) + "/../README.md");
  const std::size_t from = readme.find("\n    Velisto settings 1\n");
  ASSERT_NE(from, std::string::npos);
  std::string example;
  std::istringstream lines(readme.substr(from + 1));
  for (std::string line; std::getline(lines, line) && (line.empty() || line.rfind("    ", 0) == 0);)
    example += (line.empty() ? line : line.substr(4)) + "\n";
  test::WriteFileBytes(dir / "example.reg", example);
  const ProgramResult r = Convert({"--config", "example.reg", "--list-settings"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err << example;
  EXPECT_EQ(Listed(r, "TextFormat"), "utf-8");
  EXPECT_EQ(Listed(r, "OutputFormat"), "epub");
  EXPECT_EQ(Listed(r, "Jobs"), "4");
}

TEST_F(InputFilesTest, AFromListMustBeARegularFileOrStandardInput) {
  Book("in/a.umd");
  Fifo("fifo.txt");
  // A sparse 300 MB of NUL bytes after the first line: no line of a list.
  SparseFile("long.txt", "in/a.umd\n", off_t{300} << 20);
  const struct {
    const char* list;
    const char* reason;
  } cases[] = {
      {"fifo.txt", "not a regular file"},       {"in", "a folder, not a list"},
      {"/dev/zero", "not a regular file"},      {"missing.txt", "No such file or directory"},
      {"long.txt", "a line longer than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const ProgramResult r = Convert({"--from", c.list, "-o", "out"});
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, std::string("velisto-convert: --from ") + c.list + ": " + c.reason + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// A line holding a NUL byte names no file. Opening it would open the part
// before the NUL, a real book here, and name the output after the whole
// line: it fails as a book of its own, in its place, and the list goes on.
TEST_F(InputFilesTest, AListLineHoldingANulByteFailsAsABookAndTheRestConverts) {
  Book("in/a.umd");
  Book("in/b.umd");
  Book("in/c.umd");
  using namespace std::string_literals;
  test::WriteFileBytes(dir / "list.txt", "in/a.umd\nin/b.umd\0x.umd\r\nin/c.umd\n\0\n"s);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(dir / "out");
    const ProgramResult r =
        Convert({"-o", "out", "-j", jobs, "--from", "list.txt", "--report", "r.jsonl"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out,
              "处理 a.umd\n OK!a.umd处理完毕! \n"
              "处理 b.umd?x.umd\n NO!不支持格式或为图片集!\n"
              "处理 c.umd\n OK!c.umd处理完毕! \n"
              "处理 ?\n NO!不支持格式或为图片集!\n"
              "完成，总文件数：4。\n成功完成：2\n格式不支持或为图片集(UMD)：2\n");
    EXPECT_EQ(r.Err,
              "velisto-convert: in/b.umd?x.umd: the path holds a NUL byte\n"
              "velisto-convert: ?: the path holds a NUL byte\n");
    std::vector<std::string> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
      outputs.push_back(entry.path().filename());
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, (std::vector<std::string>{"a.umd.zip", "c.umd.zip"}));

    std::istringstream report(test::ReadFileBytes(dir / "r.jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr("\"source\":\"in/a.umd\",\"status\":\"converted\""));
    EXPECT_THAT(lines[1], HasSubstr("{\"source\":\"in/b.umd\\u0000x.umd\",\"status\":\"failed\","
                                    "\"reason\":\"the path holds a NUL byte\",\"output\":null,"
                                    "\"chapters\":0,\"bytes_read\":0,\"bytes_written\":0,"));
    EXPECT_THAT(lines[2], HasSubstr("\"source\":\"in/c.umd\",\"status\":\"converted\""));
    EXPECT_THAT(lines[3], HasSubstr("{\"source\":\"\\u0000\",\"status\":\"failed\","
                                    "\"reason\":\"the path holds a NUL byte\""));
  }
}

// Folders of 255-byte names, one in the other, made from the descriptor
// `at` (the folder `from`) until the path passes PATH_MAX, with a book in
// the last one. Returns that folder's path.
std::string DeepFolders(int at, const std::string& from) {
  const std::string name(255, 'd');
  std::string path = from;
  int fd = dup(at);
  while (fd >= 0 && path.size() <= PATH_MAX) {
    EXPECT_EQ(mkdirat(fd, name.c_str(), 0700), 0);
    const int inner = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(inner, 0);
    close(fd);
    fd = inner;
    path += "/" + name;
  }
  test::UmdSource source;
  source.Chapters = {{"一", "甲\n"}};
  const std::string bytes = test::WriteUmd(source);
  const int book = openat(fd, "deep.umd", O_WRONLY | O_CREAT, 0600);
  EXPECT_GE(book, 0);
  EXPECT_EQ(write(book, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(book);
  close(fd);
  return path;
}

// The scan cannot learn what the entry past PATH_MAX is: it names it, and
// the run that converted every book it found still ends with 1.
TEST_F(InputFilesTest, AnEntryPastPathMaxIsNamedAndTheRunEndsWithOne) {
  Book("lib/a.umd");
  const int lib = open((dir / "lib").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(lib, 0);
  const std::string deep = DeepFolders(lib, "lib");
  close(lib);
  const ProgramResult r = Convert({"-o", "out", "lib"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_THAT(r.Err, testing::StartsWith("velisto-convert: "));
  EXPECT_THAT(r.Err, HasSubstr(deep + ": File name too long\n"));
  EXPECT_THAT(r.Out, HasSubstr("成功完成：1\n"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a.umd.zip"));
}

TEST_F(InputFilesTest, AReportWithNoRoomGivesItsOwnWriteError) {
  Book("in/a.umd");
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(dir / "out");
    const ProgramResult r =
        Convert({"-o", "out", "-j", jobs, "--report", "/dev/full", "in/a.umd", "in/a.umd"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "velisto-convert: --report /dev/full: No space left on device\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "out/a.umd.zip"));
  }
}

}  // namespace
}  // namespace velisto

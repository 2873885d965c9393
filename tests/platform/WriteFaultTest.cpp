// Writes that fail part way, as on a full disk: a child process writes under
// a file size limit, so any write past N bytes fails. A file the user had is
// then kept as it was, and nothing half written stays behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "platform/SettingsFile.h"
#include "platform/ZipArchive.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using test::TempDir;

// Runs work in a child whose files cannot grow past limit bytes; true when
// it reported success.
bool SucceedsWithin(std::uint64_t limit, const std::function<bool()>& work) {
  // The limit is set in a child because an unprivileged process cannot raise its hard limit again.
  // Only the exit code comes back, so a gtest expectation inside work would be lost.
  const pid_t child = fork();
  if (child == 0) {
    // By default SIGXFSZ kills the process. Ignored, it lets the write fail with EFBIG, so that
    // the code's own error path runs.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    // _exit skips exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be flushed twice.
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the writer must not crash";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The names in a folder; none when it is not there.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The values around 10000 straddle the size of the text the replacement test writes: 9999 must
// fail and 10000 just fits.
const std::uint64_t kLimits[] = {1, 3, 100, 4095, 9999, 10000, 10001, 100000, 1000000};

TEST(WriteFaultTest, ReplacedFileIsOldOrNewNeverPartial) {
  const std::string fresh(10000, 'n');
  // Written without a name where the system can, else beside the old file;
  // by path, or by name in a folder held open.
  const struct {
    const char* way;
    std::function<bool(const TempDir&)> replace;
  } ways[] = {
      {"unnamed", [&](const TempDir& dir) { return ReplaceFile(dir / "book.txt", {fresh}); }},
      {"beside", [&](const TempDir& dir) { return ReplaceFileBeside(dir / "book.txt", {fresh}); }},
      {"held folder",
       [&](const TempDir& dir) { return HeldFolder(dir.Path()).ReplaceFile("book.txt", {fresh}); }},
  };
  for (const auto& way : ways) {
    for (const bool existed : {true, false}) {
      for (std::uint64_t limit : kLimits) {
        SCOPED_TRACE(testing::Message()
                     << way.way << ", " << (existed ? "replacing" : "new") << ", limit " << limit);
        TempDir dir;
        if (existed) test::WriteFileBytes(dir / "book.txt", "old");
        const bool ok = SucceedsWithin(limit, [&] { return way.replace(dir); });
        EXPECT_EQ(ok, limit >= fresh.size());
        const std::vector<std::string> left = Listing(dir.Path());
        // Three outcomes are allowed: the new text alone, the old text alone, or an empty folder
        // when there was no old file. The listing also catches a temporary file left beside the
        // book.
        if (ok || existed) {
          EXPECT_EQ(test::ReadFileBytes(dir / "book.txt"), ok ? fresh : "old");
          EXPECT_EQ(left, std::vector<std::string>{"book.txt"});
        } else {
          EXPECT_TRUE(left.empty());
        }
      }
    }
  }
}

// Entries held in memory until the archive is written, and entries too
// large for that, which go through a spool file that the limit stops too;
// an archive that replaces a file, and one written in place into a file of
// its own, there (empty) or not, which a failure leaves as it was.
TEST(WriteFaultTest, ArchiveIsCompleteOrNotWrittenAtAll) {
  struct Case {
    ZipArchive::Mode Mode;
    std::optional<std::string> Before;  // the file's bytes before, if it is there
  };
  const Case cases[] = {{ZipArchive::Mode::Create, "old"},
                        {ZipArchive::Mode::CreateInPlace, ""},
                        {ZipArchive::Mode::CreateInPlace, std::nullopt}};
  const std::string first(30000, 'a');
  std::string held;
  for (int i = 0; i < 40000; ++i) held += static_cast<char>('a' + i * 7919 % 26);
  // Letters that deflate to more than memory holds.
  std::string spooled;
  std::uint32_t letters = 1;
  for (int i = 0; i < 600000; ++i) {
    letters = letters * 1103515245u + 12345u;
    spooled += static_cast<char>('a' + (letters >> 16) % 26);
  }
  for (const Case& c : cases)
    for (const std::string& second : {held, spooled}) {
      for (std::uint64_t limit : kLimits) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        TempDir dir;
        TempDir temp;
        setenv("TMPDIR", temp.Path().c_str(), 1);
        if (c.Before) test::WriteFileBytes(dir / "book.zip", *c.Before);
        const bool ok = SucceedsWithin(limit, [&] {
          ZipArchive zip;
          if (!zip.Open(dir / "book.zip", c.Mode)) return false;
          zip.AddEntry("1.txt", first.data(), first.size(), ZipArchive::Compression::Deflate);
          zip.AddEntry("2.txt", second.data(), second.size(), ZipArchive::Compression::Deflate);
          return zip.Close();
        });
        unsetenv("TMPDIR");
        if (limit >= 1000000) {
          EXPECT_TRUE(ok);
        }
        EXPECT_EQ(Listing(temp.Path() + "/VELISTO"), std::vector<std::string>{}) << limit;
        if (!ok) {
          EXPECT_EQ(Listing(dir.Path()),
                    c.Before ? std::vector<std::string>{"book.zip"} : std::vector<std::string>{})
              << limit;
          if (c.Before) {
            EXPECT_EQ(test::ReadFileBytes(dir / "book.zip"), *c.Before) << limit;
          }
          continue;
        }
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"book.zip"}) << limit;
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(dir / "book.zip", ZipArchive::Mode::ReadOnly)) << limit;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(zip.EntryCount(), 2);
        ASSERT_TRUE(zip.ExtractEntry(0, bytes, 1 << 20));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), first);
        ASSERT_TRUE(zip.ExtractEntry(1, bytes, 1 << 20));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), second);
      }
    }
}

TEST(WriteFaultTest, AnEntryThatCannotBeSpooledKeepsTheArchiveFromBeingWritten) {
  TempDir dir;
  test::WriteFileBytes(dir / "not-a-folder", "x");
  setenv("TMPDIR", (dir / "not-a-folder").c_str(), 1);
  test::WriteFileBytes(dir / "book.zip", "old");
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(dir / "book.zip", ZipArchive::Mode::Create));
  // More than the archive holds in memory.
  const std::string stored(ZipArchive::kMostSpooledInMemory + 1, 'a');
  EXPECT_FALSE(zip.AddEntry("1.txt", stored.data(), stored.size(), ZipArchive::Compression::Store));
  EXPECT_TRUE(zip.AddEntry("2.txt", "", 0, ZipArchive::Compression::Deflate));
  EXPECT_FALSE(zip.Close());
  unsetenv("TMPDIR");
  EXPECT_EQ(test::ReadFileBytes(dir / "book.zip"), "old");
}

TEST(WriteFaultTest, InterruptedSettingsSaveLeavesTheOldSettings) {
  SettingsKeys old, fresh;
  old["Software\\A"]["Name"] = {SettingValue::Kind::Text, 0, "old"};
  for (int i = 0; i < 200; ++i)
    fresh["Software\\A"]["Name" + std::to_string(i)] = {SettingValue::Kind::Number,
                                                        static_cast<std::uint32_t>(i), ""};
  for (std::uint64_t limit : kLimits) {
    TempDir dir;
    const std::string path = dir / "velisto/settings.reg";
    // Saved without a limit, and into a folder the test has not made, so the write must create it.
    ASSERT_TRUE(WriteSettingsFile(path, old));
    const bool ok = SucceedsWithin(limit, [&] { return WriteSettingsFile(path, fresh); });
    if (limit >= 1000000) {
      EXPECT_TRUE(ok);
    }
    const std::optional<SettingsKeys> read = ReadSettingsFile(path);
    ASSERT_TRUE(read.has_value()) << limit;
    // The value count tells the two versions apart: 200 for the new settings, 1 for the old. Any
    // other number would mean a partial file.
    EXPECT_EQ(read->at("Software\\A").size(), ok ? 200u : 1u) << limit;
    EXPECT_EQ(Listing(dir / "velisto"), std::vector<std::string>{"settings.reg"}) << limit;
  }
}

}  // namespace
}  // namespace velisto

// velisto-convert gives the same bytes for the same book on every run: TXT
// ZIP archives, EPUB books and comic archives carry the source file's time
// (or SOURCE_DATE_EPOCH) in every entry, never the time of the conversion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/OutputFiles.h"
#include "support/Pictures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::TempDir;

// Converts each book twice and demands identical bytes, then reads the time of every entry out of
// the archive. The expected time is the one set on the source file, or SOURCE_DATE_EPOCH where
// given. EntryTimes walks the ZIP central directory and uses LittleEndianAt for its fields. That
// function starts at the highest byte, so 50 4B 01 02 becomes 0x02014B50; the caller must make
// sure that all the bytes lie within the string.
std::uint32_t LittleEndianAt(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

// Each entry's DOS time as "YYYY-MM-DD hh:mm:ss", from the central directory.
std::vector<std::string> EntryTimes(const std::string& zip) {
  constexpr std::uint32_t kCentralSignature = 0x02014B50;
  std::vector<std::string> times;
  // A central directory record has 46 fixed bytes. Demanding that many keeps the reads at offsets
  // 12 and 14 inside the string, and the next search starts behind them.
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos && at + 46 <= zip.size();
       at = zip.find("PK\x01\x02", at + 46)) {
    if (LittleEndianAt(zip, at, 4) != kCentralSignature) continue;
    const std::uint32_t time = LittleEndianAt(zip, at + 12, 2),
                        date = LittleEndianAt(zip, at + 14, 2);
    char text[64];
    // The date packs years since 1980, month and day, the time hours, minutes and half seconds.
    // 14925 is 29, 2 and 13, so 2009-02-13; 48111 is 23, 31 and 15, so 23:31:30.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (date >> 9) + 1980,
                  (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    times.push_back(text);
  }
  return times;
}

// The seconds are even, as a DOS time holds only every second one; an odd value could not come
// back unchanged.
constexpr std::int64_t kSourceTime = 1234567890;  // 2009-02-13 23:31:30 UTC

struct Output {
  const char* Name;
  std::vector<std::string> Settings;
  std::string Book, File;  // the source in the run's folder, its output in out/
};

TEST(ReproducibleOutputTest, TwoRunsGiveTheSameBytesWithTheSourcesTime) {
  TempDir run;
  test::WriteFileBytes(run / "text.umd", test::WriteUmd(test::VariedBook("书", 12, 3000, 7)));
  test::UmdSource comic;
  comic.Pictures = {test::Png(), test::Jpeg()};
  test::WriteFileBytes(run / "comic.umd", test::WritePictureUmd(comic));
  for (const char* book : {"text.umd", "comic.umd"}) {
    // Sets both the access and the modification time. A freshly written file would carry the
    // present time, which could not be told from the time of the conversion.
    const timespec times[2] = {{kSourceTime, 0}, {kSourceTime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (run / book).c_str(), times, 0), 0);
  }
  const std::vector<Output> outputs = {
      {"TXT ZIP", {}, "text.umd", "text.umd.zip"},
      {"TXT ZIP merged, UTF-8, with the cover",
       {"TextMerge=3", "TextFormat=2", "TextCover=1"},
       "text.umd",
       "text.umd.zip"},
      {"EPUB", {"OutputFormat=1"}, "text.umd", "text.umd.epub"},
      {"comic archive", {"PictureBooks=1"}, "comic.umd", "comic.umd.cbz"},
      {"fixed-layout EPUB", {"PictureBooks=1", "OutputFormat=1"}, "comic.umd", "comic.umd.epub"},
  };
  for (const Output& output : outputs) {
    SCOPED_TRACE(output.Name);
    for (const std::string& epoch : {std::string(), std::string("1700000000")}) {
      SCOPED_TRACE(epoch.empty() ? "the source's time" : "SOURCE_DATE_EPOCH");
      test::ProgramOptions options;
      // Empty, as RunProgram makes it, or given.
      options.Environment = {"SOURCE_DATE_EPOCH=" + epoch};
      std::string bytes[2];
      for (int i = 0; i < 2; ++i) {
        const std::string folder = "out" + std::to_string(i);
        // The first run has two jobs and the second one, so the bytes may not depend on how the
        // work was divided either.
        std::vector<std::string> args = {"--no-config", "-q", "-o", folder, "-j", i ? "1" : "2"};
        for (const std::string& s : output.Settings) args.insert(args.end(), {"--set", s});
        args.push_back(output.Book);
        const test::ProgramResult r =
            test::RunProgram(VELISTO_CONVERT_BIN, args, run.Path(), options);
        ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
        bytes[i] = test::ReadFileBytes(run / (folder + "/" + output.File));
        // The next pass uses the same folder names. With the old output still there, the new one
        // would take a numbered name and the old bytes would be read again.
        std::filesystem::remove_all(run / folder);
      }
      EXPECT_FALSE(bytes[0].empty());
      // Compared as a plain truth value, so a difference does not print two whole archives.
      EXPECT_TRUE(bytes[0] == bytes[1]) << "two runs differ";
      const std::vector<std::string> times = EntryTimes(bytes[0]);
      // Without entries the loop below would check nothing and pass.
      ASSERT_FALSE(times.empty());
      // Both texts are in UTC; the second is 1700000000 written out.
      for (const std::string& time : times)
        EXPECT_EQ(time, epoch.empty() ? "2009-02-13 23:31:30" : "2023-11-14 22:13:20");
    }
  }
}

}  // namespace
}  // namespace velisto

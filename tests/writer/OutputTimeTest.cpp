/*
 * Checks that OutputTime takes SOURCE_DATE_EPOCH when the whole value is a plain number, else the
 * source file's time, or 0 if that file is gone, with a scoped guard setting and restoring the
 * variable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "writer/OutputTime.h"

namespace velisto {
namespace {

// SOURCE_DATE_EPOCH as given for a while (nullopt: unset).
class SourceDateEpoch {
 public:
  explicit SourceDateEpoch(std::optional<std::string> value) {
    // Copied before the change below, since setenv or unsetenv may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
    if (value)
      setenv("SOURCE_DATE_EPOCH", value->c_str(), 1);
    else
      unsetenv("SOURCE_DATE_EPOCH");
  }
  ~SourceDateEpoch() {
    if (old_)
      setenv("SOURCE_DATE_EPOCH", old_->c_str(), 1);
    else
      unsetenv("SOURCE_DATE_EPOCH");
  }
  SourceDateEpoch(const SourceDateEpoch&) = delete;
  SourceDateEpoch& operator=(const SourceDateEpoch&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(OutputTime, SourceDateEpochWhenWholeElseTheSourcesTime) {
  test::TempDir dir;
  const std::string source = dir / "book.umd";
  test::WriteFileBytes(source, "book");
  constexpr std::int64_t kSourceTime = 1234567890;
  const timespec times[2] = {{kSourceTime, 0}, {kSourceTime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

  struct Case {
    std::optional<std::string> Epoch;
    std::int64_t Time;
  };
  // "0" counts as a time of its own, while 99999999999999999999 exceeds the int64_t maximum of
  // about 9.22e18 and falls back like the malformed values.
  const Case cases[] = {
      {std::nullopt, kSourceTime},
      {"1700000000", 1700000000},
      {"0", 0},
      {"", kSourceTime},
      {"-5", kSourceTime},
      {"17e8", kSourceTime},
      {" 1700000000", kSourceTime},
      {"1700000000 ", kSourceTime},
      {"99999999999999999999", kSourceTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Epoch.value_or("(unset)"));
    const SourceDateEpoch epoch(c.Epoch);
    EXPECT_EQ(OutputTime(source), c.Time);
  }
  // Unset here too, or a value from the surrounding environment could hide the 0 for a missing
  // file.
  const SourceDateEpoch unset(std::nullopt);
  EXPECT_EQ(OutputTime(dir / "gone.umd"), 0);
}

}  // namespace
}  // namespace velisto

/*
 * Runs tables of input and expected text through the two date functions: one for dates as books
 * give them, one for seconds since 1970.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "epub/EpubDates.h"

namespace velisto {
namespace {

TEST(EpubDates, BookDatesAsW3cdtf) {
  struct Case {
    std::string Book, W3c;  // W3c "": left out
  };
  // The year needs four digits; month and day may have one or two and are padded to two. Days are
  // checked against the calendar: 2000 is a leap year, 1900 is not.
  const std::vector<Case> cases = {
      {"2007", "2007"},
      {"2007-5", "2007-05"},
      {"2007-05", "2007-05"},
      {"2007-5-3", "2007-05-03"},
      {"2007-12-31", "2007-12-31"},
      {" 2007-5-3\r\n", "2007-05-03"},
      {"2008-2-29", "2008-02-29"},
      {"2000-2-29", "2000-02-29"},
      {"1900-2-29", ""},
      {"2007-2-29", ""},
      {"2007-4-31", ""},
      {"2007-13", ""},
      {"2007-0-1", ""},
      {"2007-1-0", ""},
      {"2007-001-01", ""},
      {"2007-1-1-", ""},
      {"2007-", ""},
      {"2007/5/3", ""},
      {"2007年", ""},
      {"2007年5月3日", ""},
      {"07-5-3", ""},
      {"20070", ""},
      {"0000", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(W3cDateOf(c.Book), c.W3c) << c.Book;
}

TEST(EpubDates, TimestampsInUtc) {
  struct Case {
    std::int64_t Seconds;
    std::string Text;
  };
  // 253402300799 is the last second of the year 9999; later times are held there, keeping the year
  // at four digits.
  const std::vector<Case> cases = {
      {0, "1970-01-01T00:00:00Z"},
      {1700000000, "2023-11-14T22:13:20Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
      {253402300800, "9999-12-31T23:59:59Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(UtcTimestamp(c.Seconds), c.Text) << c.Seconds;
}

}  // namespace
}  // namespace velisto

/*
 * Turns a book's free-text date and a count of seconds into the fixed forms an EPUB package
 * carries. Dates are read left to right with one shared position, which ReadNumber moves past the
 * digits it takes; text that does not fit gives an empty string rather than a guess. Times are
 * clamped first and then broken down in UTC, so the local time zone plays no part.
 */
#include "epub/EpubDates.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace velisto {
namespace {

// Reads minDigits to maxDigits decimal digits at text[at].
std::optional<int> ReadNumber(std::string_view text, std::size_t& at, std::size_t minDigits,
                              std::size_t maxDigits) {
  int value = 0;
  std::size_t digits = 0;
  while (at < text.size() && digits < maxDigits && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  // By now at has moved past the digits read, so a caller has to give up here, not try again.
  if (digits < minDigits) return std::nullopt;
  return value;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string_view TrimAsciiSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string W3cDateOf(std::string_view bookDate) {
  const std::string_view text = TrimAsciiSpace(bookDate);
  std::size_t at = 0;
  const std::optional<int> year = ReadNumber(text, at, 4, 4);
  if (!year || *year == 0) return "";
  char out[48];  // room for any int, as the compiler reckons
  if (at == text.size()) {
    std::snprintf(out, sizeof out, "%04d", *year);
    return out;
  }
  // at is below text.size() here, because the year-only case has returned. "2007年" ends at this
  // test.
  if (text[at++] != '-') return "";
  const std::optional<int> month = ReadNumber(text, at, 1, 2);
  if (!month || *month < 1 || *month > 12) return "";
  if (at == text.size()) {
    std::snprintf(out, sizeof out, "%04d-%02d", *year, *month);
    return out;
  }
  if (text[at++] != '-') return "";
  const std::optional<int> day = ReadNumber(text, at, 1, 2);
  // The check on at refuses anything after the day, such as "2007-05-03T10:00".
  if (!day || *day < 1 || *day > DaysInMonth(*year, *month) || at != text.size()) return "";
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", *year, *month, *day);
  return out;
}

std::string UtcTimestamp(std::int64_t secondsSince1970) {
  constexpr std::int64_t kYear0000 = -62167219200;   // 0000-01-01T00:00:00Z
  constexpr std::int64_t kEndOf9999 = 253402300799;  // 9999-12-31T23:59:59Z
  const std::time_t t =
      static_cast<std::time_t>(std::clamp(secondsSince1970, kYear0000, kEndOf9999));
  std::tm utc = {};
  gmtime_r(&t, &utc);
  char out[96];  // room for any int, as the compiler reckons
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return out;
}

}  // namespace velisto

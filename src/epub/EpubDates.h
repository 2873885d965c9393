#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velisto {

// A book's date (UTF-8, as the book gives it) as a W3CDTF date: "YYYY",
// "YYYY-MM" or "YYYY-MM-DD", a one-digit month or day padded with a zero
// ("2007-5-3" gives "2007-05-03"); "" when it is no such date ("2007年",
// "2007-13", "2007-02-30"). Readers warn on other dates, so they are left out.
std::string W3cDateOf(std::string_view bookDate);

// A time as "YYYY-MM-DDThh:mm:ssZ", held to the years 0000 to 9999.
std::string UtcTimestamp(std::int64_t secondsSince1970);

}  // namespace velisto

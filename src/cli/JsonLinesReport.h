#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "convert/BookReport.h"

namespace velisto {

// A text as a JSON string. Bytes that are not UTF-8 (a file name in GBK)
// are written as the escapes \udc80 to \udcff, one per byte, as Python's
// "surrogateescape" reads them back.
std::string JsonString(std::string_view text);

// One line of the --report file: a JSON object with source, status, reason,
// output, chapters, bytes_read, bytes_written and seconds; for a partial
// book also missing_chapters and cut_chapters, arrays of chapter numbers.
std::string ReportLine(const std::string& source, const BookReport& report);

}  // namespace velisto

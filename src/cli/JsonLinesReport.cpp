/*
 * Builds the text of one report line by joining JSON pieces, with no JSON library. Free text goes
 * through JsonString, which also keeps bytes that are not UTF-8, while numbers are formatted
 * directly.
 */
#include "cli/JsonLinesReport.h"

#include <cinttypes>
#include <cstdio>

#include "platform/Charsets.h"

namespace velisto {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const size_t bad = InvalidUtf8At(text);
    const std::string_view valid = text.substr(0, bad);
    for (const char c : valid) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (byte < 0x20 || byte == 0x7F) {
        char escape[8];
        // The escape takes six characters and the closing zero, which fits the eight bytes.
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        out += escape;
      } else {
        out += c;
      }
    }
    // Without a bad byte, substr above took the whole rest, so nothing is left to do.
    if (bad == std::string_view::npos) break;
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\udc%02x", static_cast<unsigned char>(text[bad]));
    out += escape;
    text.remove_prefix(bad + 1);
  }
  return out + "\"";
}

namespace {

std::string JsonNumbers(const std::vector<int>& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out += (i ? "," : "") + std::to_string(numbers[i]);
  return out + "]";
}

}  // namespace

std::string ReportLine(const std::string& source, const BookReport& report) {
  const auto orNull = [](const std::string& text) {
    return text.empty() ? std::string("null") : JsonString(text);
  };
  // The fixed text and the longest integers take 104 characters, which leaves 55 for the seconds.
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                "\"chapters\":%d,\"bytes_read\":%" PRIu64 ",\"bytes_written\":%" PRIu64
                ",\"seconds\":%.3f",
                report.Chapters, report.BytesRead, report.BytesWritten, report.Seconds);
  std::string damage;
  if (report.How == BookReport::Status::Partial)
    damage = ",\"missing_chapters\":" + JsonNumbers(report.MissingChapters) +
             ",\"cut_chapters\":" + JsonNumbers(report.CutChapters);
  return "{\"source\":" + JsonString(source) + ",\"status\":\"" + StatusName(report.How) +
         "\",\"reason\":" + orNull(report.Reason) + ",\"output\":" + orNull(report.Output) + "," +
         numbers + damage + "}\n";
}

}  // namespace velisto

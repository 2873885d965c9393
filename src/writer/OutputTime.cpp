/*
 * Looks for a time in the environment first, then in the source file's status, and returns 0 when
 * neither gives one.
 */
#include "writer/OutputTime.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace velisto {
namespace {

constexpr char kSourceDateEpoch[] = "SOURCE_DATE_EPOCH";

// The variable's seconds when it is set to digits alone.
std::optional<std::int64_t> SourceDateEpoch() {
  const char* value = std::getenv(kSourceDateEpoch);
  if (!value) return std::nullopt;
  const std::string_view text = value;
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars takes a minus sign and stops at the first character that is no digit, so success
  // alone is not enough: "12a" parses as 12 but is refused here, as are "-5" and a number too
  // large for 64 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || text[0] == '-')
    return std::nullopt;
  return seconds;
}

}  // namespace

std::int64_t OutputTime(const std::string& sourcePath) {
  if (const std::optional<std::int64_t> epoch = SourceDateEpoch()) return *epoch;
  struct stat status {};
  return stat(sourcePath.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_mtime) : 0;
}

}  // namespace velisto

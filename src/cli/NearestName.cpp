/*
 * Finds a likely intended name for a mistyped one by edit distance, for the hint at the end of an
 * error message.
 */
#include "cli/NearestName.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velisto {
namespace {

// The cast comes first because tolower is undefined for negative char values, which bytes beyond
// ASCII can be.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The edit distance between a and b, letter case apart.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  // The row holds the distances from the first i letters of a to each beginning of b; for i = 0
  // that is j letters to add.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Keeps the previous row's value before it is overwritten; it is the diagonal of the next
      // column.
      const std::size_t above = row[j];
      const std::size_t change = diagonal + (Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string_view NearestName(std::string_view wanted, std::span<const std::string_view> names) {
  std::string_view nearest;
  std::size_t best = 0;
  for (const std::string_view name : names) {
    const std::size_t distance = Distance(wanted, name);
    // "tdy" and "tidy" differ by 1, and 2 is not above 4, so the name counts; a distance of 3
    // would give 6 and be skipped.
    if (2 * distance > std::max(wanted.size(), name.size())) continue;
    if (nearest.empty() || distance < best) {
      nearest = name;
      best = distance;
    }
  }
  // The view points into the caller's names and is valid as long as they are.
  return nearest;
}

std::string DidYouMean(std::string_view wanted, std::span<const std::string_view> names) {
  const std::string_view nearest = NearestName(wanted, names);
  return nearest.empty() ? "" : "; did you mean '" + std::string(nearest) + "'?";
}

}  // namespace velisto

#include "jar/FieldSplit.h"

namespace velisto {

std::vector<std::string> SplitFields(const std::string& text, char separator, size_t atLeast) {
  std::vector<std::string> parts;
  ForEachField(text, separator, [&](std::string_view part) {
    parts.emplace_back(part);
    return true;
  });
  if (parts.size() < atLeast) parts.resize(atLeast);
  return parts;
}

void ForEachField(std::string_view text, char separator,
                  const std::function<bool(std::string_view)>& take) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (!take(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)))
      return;
    if (at == std::string_view::npos) return;
    start = at + 1;
  }
}

}  // namespace velisto

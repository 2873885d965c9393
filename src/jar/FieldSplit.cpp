#include "jar/FieldSplit.h"

namespace velisto {

std::vector<std::string> SplitFields(const std::string& text, char separator, size_t atLeast) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() < atLeast) parts.resize(atLeast);
  return parts;
}

}  // namespace velisto

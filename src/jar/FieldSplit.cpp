#include "jar/FieldSplit.h"

namespace velisto {

// Text without a separator is handed over as one part, even when empty. With '/' the text "a//b"
// gives "a", "" and "b", and "a/" gives "a" and "".
void ForEachField(std::string_view text, char separator,
                  const std::function<bool(std::string_view)>& take) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (!take(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)))
      return;
    if (at == std::string_view::npos) return;
    start = at + 1;
  }
}

// Stops the walk once enough parts are held: count 2 on "a/b/c" never reaches "c", and count 3 on
// "a" gives "a" and two empty strings.
std::vector<std::string> FirstFields(std::string_view text, char separator, size_t count) {
  std::vector<std::string> parts;
  if (count > 0) {
    ForEachField(text, separator, [&](std::string_view part) {
      parts.emplace_back(part);
      return parts.size() < count;
    });
  }
  parts.resize(count);
  return parts;
}

}  // namespace velisto

#pragma once

#include <charconv>
#include <string>

namespace velisto {

// A whole decimal number, optionally signed, and nothing else.
inline bool ParseWholeNumber(const std::string& text, int& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return first != last && error == std::errc() && end == last;
}

}  // namespace velisto

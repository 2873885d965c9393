#pragma once

#include <string>
#include <vector>

namespace velisto {

// Splits at every separator, keeping empty parts, and pads the result with
// empty parts up to `atLeast` (manifest values and index lines have fixed fields).
std::vector<std::string> SplitFields(const std::string& text, char separator, size_t atLeast = 0);

}  // namespace velisto

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velisto {

// Splits at every separator, keeping empty parts, and pads the result with
// empty parts up to `atLeast` (manifest values and index lines have fixed fields).
std::vector<std::string> SplitFields(const std::string& text, char separator, size_t atLeast = 0);

// The parts SplitFields would give, handed to `take` one at a time without
// being gathered, so that a text of millions of separators costs no memory;
// stops early when take returns false.
void ForEachField(std::string_view text, char separator,
                  const std::function<bool(std::string_view)>& take);

}  // namespace velisto

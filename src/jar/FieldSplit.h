#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velisto {

// The parts of text between separators (empty ones kept), handed to `take`
// one at a time without being gathered, so that a text of millions of
// separators costs no memory; stops early when take returns false.
void ForEachField(std::string_view text, char separator,
                  const std::function<bool(std::string_view)>& take);

// The first `count` parts, padded with empty ones (manifest values and
// index records have fixed fields; what follows them is not looked at).
std::vector<std::string> FirstFields(std::string_view text, char separator, size_t count);

}  // namespace velisto

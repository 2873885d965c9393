#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Makes text the content of the file at path: written whole into a staging
// file beside it, which then takes its name, so that the file is always the
// old one or the new one whole, and gets the old one's permissions, owner
// and group (as far as the user may give them) before it holds a byte. A
// symbolic link at path is replaced by the file, as GNU sed -i does. False,
// with the system's reason, when that fails.
bool WriteInPlace(const std::string& path, std::string_view text, std::string& reason);

}  // namespace velisto

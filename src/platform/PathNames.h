#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Parts of a path's last name. Paths use "/"; names stored inside projects
// and archives also use "\\", which callers pass as a separator.
inline constexpr std::string_view kPathSeparators = "/";
inline constexpr std::string_view kStoredNameSeparators = "/\\";

// The text after the last separator.
std::string FileNameOf(const std::string& path, std::string_view separators = kPathSeparators);
// The file name without its extension.
std::string FileTitleOf(const std::string& path, std::string_view separators = kPathSeparators);
// The file name's extension from its last "." on, dot included; "" without one.
std::string ExtensionOf(const std::string& path, std::string_view separators = kPathSeparators);

}  // namespace velisto

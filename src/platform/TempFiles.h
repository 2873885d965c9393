#pragma once

#include <string>

namespace velisto {

// The system's temporary folder: $TMPDIR, or /tmp.
std::string SystemTempFolder();

// Makes `parent/name` a folder only the current user can use and returns its
// path. The temporary folder is shared, so a symlink or a folder that is not
// ours at that place is never used: then "name-UID" beside it is tried, and ""
// returned when that is not usable either.
std::string PrivateFolder(const std::string& parent, const std::string& name);

// Creates a new empty file "<prefix>XXXXXX.tmp" in folder with exclusive
// creation and mode 0600, and returns its path; "" on failure.
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix);

}  // namespace velisto

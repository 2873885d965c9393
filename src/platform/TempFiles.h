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

// Creates a new empty file "<prefix><pid>-XXXXXX.tmp" in folder with
// exclusive creation and mode 0600, and returns its path; "" on failure.
// prefix is upper-case letters; the process id in the name tells whose the
// file is.
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix);

// Removes the files made by CreateUniqueFile (and files named after them) in
// folder whose process has ended without removing them, as a killed one
// does; with ownToo also those of this process, which is about to end.
// Files of other running processes and any other names are left alone.
void RemoveStaleTempFiles(const std::string& folder, bool ownToo = false);

}  // namespace velisto

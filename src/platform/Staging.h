#pragma once

#include <shared_mutex>
#include <string>

namespace velisto {

// Output is written under a short temporary name in the folder it goes to,
// ".velisto-HOST-PID-XXXXXX", and takes its final name only when whole. The
// host and process in the name tell which run it belongs to, so that a later
// run can remove what a killed one left, and only that. Paths are UTF-8.

// ".velisto-HOST-PID-": the start of every temporary name this process makes.
const std::string& StagingPrefix();

// A new staging name in folder (with its trailing "/" or without), not yet
// made: for files the system writes under a name it picks itself.
std::string NewStagingName(const std::string& folder);
// Makes a new empty file or folder with a staging name in folder and returns
// its path; "" when it cannot be made (errno tells why).
std::string CreateStagedFile(const std::string& folder);
// The same file left open for writing: its descriptor, and its path in path;
// -1 when it cannot be made (errno tells why).
int OpenStagedFile(const std::string& folder, std::string& path);
std::string CreateStagedFolder(const std::string& folder);

// Held by whatever makes a file or folder under a staging name, while it
// makes it.
std::shared_lock<std::shared_mutex> MakingStaged();
// Waits until no staged file or folder is being made and holds back every
// later one for ever: for a program that removes its own staged output and
// ends at once (the second Ctrl-C), so that its other threads make none
// after the removal.
void EndStaging();

// Removes a staged file, or a staged folder with everything in it; symlinks
// inside are removed, never followed.
void RemoveStaged(const std::string& path);

// Removes the staged files and folders in folder whose process, on this
// host, no longer runs; with ownToo also this process's own. Those of other
// hosts and of running processes are kept.
void RemoveStaleStaging(const std::string& folder, bool ownToo = false);

enum class PlaceResult { Placed, Taken, Failed };
// Gives the staged file or folder the name target, if nothing has that name
// yet: the claim of a free name is one atomic step. Failed: errno tells why.
PlaceResult PlaceStaged(const std::string& staged, const std::string& target);
// Puts the staged file or folder at target in one step, whatever is there:
// what was at target (a file, a folder with everything in it, a symlink,
// never followed) goes. False when that fails (errno tells why); then target
// is as it was and staged still there.
bool ReplaceWithStaged(const std::string& staged, const std::string& target);

}  // namespace velisto

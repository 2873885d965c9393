#pragma once

#include <string>
#include <vector>

namespace velisto::bench {

struct SpawnedResult {
  int ExitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string Out;
  std::string Err;
};

// Runs program with args in workDir, its settings in workDir/.config (as
// the tests' RunProgram keeps them), standard input from /dev/null, and
// waits for it. The child is spawned without a copy of this process's
// memory: a fork would leave every page of this process to be copied on
// its next write, and the work this process times itself (the baseline,
// the extractions, the copies) would pay for that in page faults in every
// round after a child.
SpawnedResult RunSpawned(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir);

}  // namespace velisto::bench

#pragma once

#include <string>
#include <vector>

namespace velisto::test {

struct ProgramResult {
  int ExitCode = -1;  // -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

// Runs program with args in workDir (no shell), stdin from stdinPath
// (default /dev/null).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& stdinPath = "/dev/null");

}  // namespace velisto::test

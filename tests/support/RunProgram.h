#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velisto::test {

struct ProgramResult {
  int ExitCode = -1;  // -1 when it did not exit normally
  int Signal = 0;     // the signal that ended it, or 0
  bool TimedOut = false;
  std::string Out;
  std::string Err;
};

struct ProgramOptions {
  std::string StdinPath = "/dev/null";
  std::vector<std::string> Environment;  // "NAME=value", over the inherited ones
  std::uint64_t MemoryLimit = 0;         // address space in bytes (ulimit -v); 0: none
  std::uint64_t FileSizeLimit = 0;       // largest file it may write (ulimit -f); 0: none
  int TimeLimitSeconds = 0;              // killed after this long; 0: no limit
  // Started by root, the program (a copy of it any user may run) runs as
  // nobody instead, so that the rights of files and folders bind it as they
  // bind a user. The folders it is to use must then let nobody in.
  bool AsUser = false;
};

// The user id AsUser runs programs as, when the tests run as root.
inline constexpr unsigned kNobody = 65534;

// A program started in workDir (no shell), its output read through pipes (so
// a file size limit does not cut it). Programs under test keep their
// settings in workDir/.config, never the user's, and take no SOURCE_DATE_EPOCH
// but one the options give.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workDir, const ProgramOptions& options = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;
  // What it wrote to stdout so far.
  std::string OutputSoFar() const;
  ProgramResult Wait();

 private:
  // Drains one of the program's output pipes into text.
  void Capture(int fd, std::string& text);

  pid_t pid_ = -1;
  mutable std::mutex mutex_;
  std::string out_, err_;
  std::thread outReader_, errReader_;
  int timeLimit_ = 0;
  bool waited_ = false;
  std::string copyFolder_;  // of the program's copy for AsUser, removed at the end
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const ProgramOptions& options = {});
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& stdinPath);

}  // namespace velisto::test

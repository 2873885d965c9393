/*
 * Runs a program in a child process and collects its exit code, signal and output. The constructor
 * prepares arguments and environment, makes two pipes, forks, and starts a reader thread for each
 * pipe, while the child sets up its descriptors, folder, limits and user before it becomes the
 * program. The readers append to out_ and err_ under mutex_, which OutputSoFar takes too. Wait
 * reaps the child and joins the readers; the destructor kills a program that was not waited for.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace velisto::test {
namespace {

std::string NameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

std::vector<std::string> ChildEnvironment(const std::string& workDir,
                                          const std::vector<std::string>& extra) {
  // Outputs' times are their sources' unless a test sets SOURCE_DATE_EPOCH
  // itself: empty, the program's caller's is not used.
  std::vector<std::string> wanted = {"XDG_CONFIG_HOME=" + workDir + "/.config",
                                     "SOURCE_DATE_EPOCH="};
  for (const std::string& e : extra) {
    // A later entry replaces an earlier one of the same name, be it a default or a previous extra,
    // so a name stands in wanted once.
    std::erase_if(wanted, [&](const std::string& w) { return NameOf(w) == NameOf(e); });
    wanted.push_back(e);
  }
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& w : wanted) replaced = replaced || NameOf(w) == NameOf(*e);
    // Leaving out the inherited value keeps a name from appearing twice, where the program's
    // lookup would decide which one counts.
    if (!replaced) variables.push_back(*e);
  }
  variables.insert(variables.end(), wanted.begin(), wanted.end());
  return variables;
}

void Limit(int resource, std::uint64_t bytes) {
  if (bytes == 0) return;
  // Soft and hard limit alike, so the program cannot raise it again without privileges.
  const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// In the forked child: only calls that are safe between fork and exec.
[[noreturn]] void BecomeProgram(const char* workDir, const char* stdinPath, int out, int err,
                                const ProgramOptions& options, char** argv, char** envp) {
  // Opened before chdir, so a relative stdinPath counts from the caller's folder; a relative
  // argv[0] is looked up from workDir.
  const int in = open(stdinPath, O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir) != 0)
    _exit(127);
  Limit(RLIMIT_AS, options.MemoryLimit);
  Limit(RLIMIT_FSIZE, options.FileSizeLimit);
  // The groups must change before the user: after setuid the process has lost the right to do it.
  // Exit code 126 tells this failure from the 127 of the others.
  if (options.AsUser && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
    _exit(126);
  execve(argv[0], argv, envp);
  // Reached when execve fails. _exit leaves out the exit handlers and stdio buffers copied from
  // the parent, which belong to the parent.
  _exit(127);
}

// A copy of the program that any user may run: the build folder may lie
// below folders only its owner can enter. Its folder, or "" when not needed.
std::string CopyForAnyUser(const std::string& program, std::string& copy) {
  char folder[] = "/tmp/velisto-program-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("cannot make a folder for " + program);
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
  copy = std::string(folder) + "/" + std::filesystem::path(program).filename().string();
  std::filesystem::copy_file(program, copy);
  return folder;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& givenProgram,
                               const std::vector<std::string>& args, const std::string& workDir,
                               const ProgramOptions& options)
    : timeLimit_(options.TimeLimitSeconds) {
  std::string program = givenProgram;
  if (options.AsUser && geteuid() == 0) copyFolder_ = CopyForAnyUser(givenProgram, program);
  // argv and envp point into strings that outlive the fork. Both are finished before it, because
  // the child must not allocate: another thread may have held the heap's lock when the process was
  // copied.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables = ChildEnvironment(workDir, options.Environment);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  // The copies dup2 puts on 1 and 2 stay open in the program, while these originals close at exec,
  // so no stray write end holds back the end of file.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make pipes");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
  if (pid_ == 0)
    BecomeProgram(workDir.c_str(), options.StdinPath.c_str(), out[1], err[1], options, argv.data(),
                  envp.data());
  // With the parent's own write ends still open, read would not report the end and the readers
  // could not be joined.
  close(out[1]);
  close(err[1]);
  outReader_ = std::thread([this, fd = out[0]] { Capture(fd, out_); });
  errReader_ = std::thread([this, fd = err[0]] { Capture(fd, err_); });
}

void RunningProgram::Capture(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Locked after the read, so OutputSoFar need not wait while the program is silent.
    std::lock_guard lock(mutex_);
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
}

RunningProgram::~RunningProgram() {
  // After Wait the pid is free and may belong to another process, so it must not be signalled. The
  // kill precedes the joins, which last until the pipes close.
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outReader_.joinable()) outReader_.join();
  if (errReader_.joinable()) errReader_.join();
  if (!copyFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(copyFolder_, ignored);
  }
}

void RunningProgram::Signal(int signal) const { kill(pid_, signal); }

std::string RunningProgram::OutputSoFar() const {
  std::lock_guard lock(mutex_);
  return out_;
}

ProgramResult RunningProgram::Wait() {
  ProgramResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit_);
  for (;;) {
    // With a time limit waitpid returns 0 at once while the program runs, and the loop asks again
    // every 10 ms; without one it blocks until the end.
    const pid_t done = waitpid(pid_, &status, timeLimit_ > 0 ? WNOHANG : 0);
    if (done == pid_ || done < 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      result.TimedOut = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  waited_ = true;
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // The pipes close when the program and anything it started are gone.
  outReader_.join();
  errReader_.join();
  result.Out = out_;
  result.Err = err_;
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const ProgramOptions& options) {
  return RunningProgram(program, args, workDir, options).Wait();
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& stdinPath) {
  ProgramOptions options;
  options.StdinPath = stdinPath;
  return RunProgram(program, args, workDir, options);
}

}  // namespace velisto::test

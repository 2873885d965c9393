/*
 * Starts a child with posix_spawn, waits for it to end and returns its exit code and output. The
 * argument and environment arrays only point into strings held elsewhere, which must outlive the
 * spawn call. Output is read back from its files only after the child has ended. If starting or
 * waiting fails, the default result is returned.
 */
#include "SpawnedProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace velisto::bench {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

SpawnedResult RunSpawned(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string config = "XDG_CONFIG_HOME=" + workDir + "/.config";
  std::vector<char*> envp;
  // Drops an inherited XDG_CONFIG_HOME (16 characters with the equals sign), leaving the one added
  // below as the only entry.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 16) != "XDG_CONFIG_HOME=") envp.push_back(*e);
  envp.push_back(const_cast<char*>(config.c_str()));
  envp.push_back(nullptr);

  // The output goes to files in workDir: a child's few lines need no pipes.
  const std::string outPath = workDir + "/.stdout", errPath = workDir + "/.stderr";
  SpawnedResult result;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return result;
  const int flags = O_WRONLY | O_CREAT | O_TRUNC;
  pid_t pid = -1;
  // The child applies the actions in the order added: it enters workDir first, so a relative
  // program path is looked up from there.
  const bool started =
      posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), flags, 0644) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), flags, 0644) == 0 &&
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return result;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done != pid) return result;
  // A child ended by a signal gives -1, yet its output is still read.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = ReadWhole(outPath);
  result.Err = ReadWhole(errPath);
  return result;
}

}  // namespace velisto::bench

#include "support/Epubcheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace velisto::test {
namespace {

std::optional<std::string> OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + program;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The command that runs epubcheck; empty when it is not installed. Debian's
// epubcheck is the jar itself, which only binfmt_misc makes a program
// (containers often lack it), so a jar is run through java.
std::vector<std::string> EpubcheckCommand() {
  const std::optional<std::string> epubcheck = OnPath("epubcheck");
  if (!epubcheck) return {};
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(*epubcheck, error);
  if (error || target.extension() != ".jar") return {*epubcheck};
  const std::optional<std::string> java = OnPath("java");
  if (!java) return {};
  return {*java, "-jar", target.string()};
}

}  // namespace

void ExpectEpubcheckPasses(const std::string& epub, const std::string& workDir) {
  const std::vector<std::string> command = EpubcheckCommand();
  ASSERT_FALSE(command.empty())
      << "epubcheck (and java for it) must be installed to test EPUB output: run "
         "scripts/install-deps";
  std::vector<std::string> args(command.begin() + 1, command.end());
  args.push_back(epub);
  args.push_back("--failonwarnings");
  const test::ProgramResult result = test::RunProgram(command.front(), args, workDir);
  const std::string report = result.Out + result.Err;
  EXPECT_EQ(result.ExitCode, 0) << report;
  EXPECT_NE(report.find("Messages: 0 fatals / 0 errors / 0 warnings"), std::string::npos) << report;
}

}  // namespace velisto::test

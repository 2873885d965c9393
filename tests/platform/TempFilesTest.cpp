/*
 * Tests how a private temporary folder is chosen, how files in it are named, and how leftovers of
 * ended processes are swept. The wanted folder name is used when it is a real folder of this user;
 * otherwise the effective user id is appended to it. File names carry the id of the process that
 * made them, and the sweep goes by that id to tell a leftover from a file still in use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/TempFiles.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using test::TempDir;

TEST(PrivateFolderTest, SymlinkInTheWayIsNotFollowed) {
  TempDir dir;
  TempDir elsewhere;
  // The link leads to a folder this user owns, so only a look at the link itself can turn it down.
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), (dir / "VELISTO").c_str()), 0);

  const std::string folder = PrivateFolder(dir.Path(), "VELISTO");
  EXPECT_EQ(folder, dir / "VELISTO-" + std::to_string(geteuid()));
  struct stat info;
  // lstat does not follow links, so a symlink at the fallback name would fail the next check.
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));

  // Nothing was made through the link.
  EXPECT_NE(CreateUniqueFile(folder, "DNX"), "");
  // rmdir succeeds only on an empty folder, which makes it the check that nothing was written
  // there. The folder is then made again for its TempDir.
  EXPECT_EQ(rmdir(elsewhere.Path().c_str()), 0) << "the link's target must stay empty";
  mkdir(elsewhere.Path().c_str(), 0700);
}

TEST(PrivateFolderTest, FileInTheWayIsNotUsed) {
  TempDir dir;
  test::WriteFileBytes(dir / "VELISTO", "not a folder");
  EXPECT_EQ(PrivateFolder(dir.Path(), "VELISTO"), dir / "VELISTO-" + std::to_string(geteuid()));
}

TEST(PrivateFolderTest, FolderOfAnotherUserIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  TempDir dir;
  const std::string foreign = dir / "VELISTO";
  ASSERT_EQ(mkdir(foreign.c_str(), 0777), 0);
  // Root can write here whoever owns the folder, so the refusal has to come from the owner and not
  // from a failed write.
  ASSERT_EQ(chown(foreign.c_str(), 54321, 54321), 0);
  EXPECT_EQ(PrivateFolder(dir.Path(), "VELISTO"), foreign + "-" + std::to_string(geteuid()));
}

TEST(PrivateFolderTest, OwnFolderWithLooseModeIsClosed) {
  TempDir dir;
  const std::string own = dir / "VELISTO";
  ASSERT_EQ(mkdir(own.c_str(), 0777), 0);
  // The umask cuts the mode given to mkdir, for instance 0777 to 0755, so the loose mode is set
  // once more.
  chmod(own.c_str(), 0777);
  EXPECT_EQ(PrivateFolder(dir.Path(), "VELISTO"), own);
  struct stat info;
  ASSERT_EQ(stat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(CreateUniqueFileTest, FailsWithoutAFolder) {
  TempDir dir;
  // An empty string is the failure value, both for no folder name and for a folder that does not
  // exist.
  EXPECT_EQ(CreateUniqueFile("", "DNX"), "");
  EXPECT_EQ(CreateUniqueFile(dir / "missing", "DNX"), "");
}

TEST(CreateUniqueFileTest, NameCarriesTheProcessId) {
  TempDir dir;
  const std::string path = CreateUniqueFile(dir.Path(), "DNX");
  // In process 123 the name starts with DNX123-, the form that RemoveStaleTempFiles looks for.
  const std::string prefix = dir / "DNX" + std::to_string(getpid()) + "-";
  EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  // _exit leaves without running the exit handlers or flushing the buffers copied from the test
  // process.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child keeps its id and would still look like a process that
  // exists.
  waitpid(child, nullptr, 0);
  return child;
}

TEST(RemoveStaleTempFilesTest, RemovesOnlyFilesOfEndedProcesses) {
  TempDir dir;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  // The last name shows that text after .tmp does not protect a leftover.
  const std::vector<std::string> stale = {"DNX" + dead + "-abcdef.tmp", "SPL" + dead + "-x.tmp",
                                          "DNX" + dead + "-abcdef.tmp.Qx81Zz"};
  // The first two belong to running processes, and their places matter because they are looked up
  // by index below. The others narrowly miss the pattern: for an ended process 123, dnx123- has
  // the wrong case, DNX0123- a leading zero and DNX123x no dash.
  const std::vector<std::string> kept = {"DNX" + alive + "-abcdef.tmp",
                                         "DNX" + own + "-abcdef.tmp",
                                         "notes.txt",
                                         "DNX-abcdef.tmp",
                                         "dnx" + dead + "-a.tmp",
                                         "DNX0" + dead + "-a.tmp",
                                         "DNX" + dead + "x.tmp"};
  for (const auto& name : stale) test::WriteFileBytes(dir / name, "x");
  for (const auto& name : kept) test::WriteFileBytes(dir / name, "x");

  RemoveStaleTempFiles(dir.Path());
  for (const auto& name : stale) EXPECT_NE(access((dir / name).c_str(), F_OK), 0) << name;
  for (const auto& name : kept) EXPECT_EQ(access((dir / name).c_str(), F_OK), 0) << name;

  // A process about to end takes its own files with it.
  RemoveStaleTempFiles(dir.Path(), true);
  EXPECT_NE(access((dir / kept[1]).c_str(), F_OK), 0);
  EXPECT_EQ(access((dir / kept[0]).c_str(), F_OK), 0);
}

}  // namespace
}  // namespace velisto

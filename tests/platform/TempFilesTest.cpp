#include "platform/TempFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace velisto {
namespace {

using test::TempDir;

TEST(PrivateFolderTest, SymlinkInTheWayIsNotFollowed) {
  TempDir dir;
  TempDir elsewhere;
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), (dir / "VELISTO").c_str()), 0);

  const std::string folder = PrivateFolder(dir.Path(), "VELISTO");
  EXPECT_EQ(folder, dir / "VELISTO-" + std::to_string(geteuid()));
  struct stat info;
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));

  // Nothing was made through the link.
  EXPECT_NE(CreateUniqueFile(folder, "DNX"), "");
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
  ASSERT_EQ(chown(foreign.c_str(), 54321, 54321), 0);
  EXPECT_EQ(PrivateFolder(dir.Path(), "VELISTO"), foreign + "-" + std::to_string(geteuid()));
}

TEST(PrivateFolderTest, OwnFolderWithLooseModeIsClosed) {
  TempDir dir;
  const std::string own = dir / "VELISTO";
  ASSERT_EQ(mkdir(own.c_str(), 0777), 0);
  chmod(own.c_str(), 0777);
  EXPECT_EQ(PrivateFolder(dir.Path(), "VELISTO"), own);
  struct stat info;
  ASSERT_EQ(stat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(CreateUniqueFileTest, FailsWithoutAFolder) {
  TempDir dir;
  EXPECT_EQ(CreateUniqueFile("", "DNX"), "");
  EXPECT_EQ(CreateUniqueFile(dir / "missing", "DNX"), "");
}

}  // namespace
}  // namespace velisto

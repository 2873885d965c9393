/*
 * Exercises path splitting, existence probes, folder creation, byte totals and the current
 * directory on a real file system. The fixture gives each test a fresh folder holding a 7-byte
 * file and an empty subfolder, and the expected values build on those. The current directory
 * belongs to the whole process, so tests that change it hold a guard that puts it back for the
 * tests after them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

// Asks the system directly, so that the functions under test are not checked by one another. A
// path that cannot be examined counts as no directory, and info is then not read.
bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Restores the process's current directory when a test has to change it.
class CurrentDirectoryGuard {
 public:
  CurrentDirectoryGuard() : saved_(CurrentDirectory()) {}
  // Running in the destructor restores the directory even when an ASSERT leaves the test early. A
  // guard local to a test body also goes before the fixture's dir_, so the process has left that
  // folder by then.
  ~CurrentDirectoryGuard() { EXPECT_EQ(chdir(saved_.c_str()), 0); }

 private:
  std::string saved_;
};

TEST(FileSystemTest, ParentPathTable) {
  // The parent is the text up to and including the last slash. A path ending in a slash is
  // therefore its own parent, and a loop that climbs upwards must drop that slash first or it
  // stays in place.
  const struct {
    std::string path;
    std::string parent;
  } cases[] = {
      {"/a/b", "/a/"}, {"/a/b.txt", "/a/"}, {"/a/b/", "/a/b/"}, {"/a", "/"}, {"/", "/"},
      {"name", ""},    {"name.txt", ""},    {"a/b", "a/"},      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentPath(c.path), c.parent) << "\"" << c.path << "\"";
}

class FileSystemDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFileBytes(dir_ / "file.txt", "content");
    // A fatal failure here keeps the test body from running without its folder.
    ASSERT_EQ(mkdir((dir_ / "sub").c_str(), 0755), 0);
  }
  test::TempDir dir_;
};

TEST_F(FileSystemDirTest, ExistenceProbes) {
  // ProbePath folds both questions into one number: 1 for a file, -1 for a folder, 0 for neither.
  // A path that goes on below a file, such as file.txt/inside, reads as absent and not as an
  // error.
  const struct {
    std::string path;
    int fileExists;
    int directoryExists;
    int probe;
  } cases[] = {
      {dir_ / "file.txt", 1, 0, 1},
      {dir_ / "sub", 0, 1, -1},
      {dir_ / "sub/", 0, 1, -1},
      {dir_.Path(), 0, 1, -1},
      {"/", 0, 1, -1},
      {dir_ / "missing", 0, 0, 0},
      {dir_ / "missing/file.txt", 0, 0, 0},
      {dir_ / "file.txt/inside", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path), c.fileExists);
    EXPECT_EQ(DirectoryExists(c.path), c.directoryExists);
    EXPECT_EQ(ProbePath(c.path), c.probe);
  }
}

TEST_F(FileSystemDirTest, DirectoryExistsLeavesTheCurrentDirectory) {
  const std::string before = CurrentDirectory();
  ASSERT_FALSE(before.empty());
  // If the process already stood in sub, the last check could not show that the probe had moved
  // it.
  ASSERT_NE(before, dir_ / "sub");
  EXPECT_EQ(DirectoryExists(dir_ / "sub"), 1);
  EXPECT_EQ(CurrentDirectory(), before);
}

TEST_F(FileSystemDirTest, CreateDirectoryTreeMakesMissingParents) {
  const struct {
    std::string path;
    std::string mustExist;
  } cases[] = {
      {dir_ / "sub", dir_ / "sub"},  // already there
      {dir_ / "one", dir_ / "one"},
      {dir_ / "a/b/c", dir_ / "a/b/c"},
      {dir_ / "x/y//", dir_ / "x/y"},  // trailing separators
      {dir_ / "sub/deeper", dir_ / "sub/deeper"},
      {"/", "/"},
  };
  for (const auto& c : cases) {
    // A folder that is already there counts as success, the root included, so callers need not
    // probe first.
    EXPECT_EQ(CreateDirectoryTree(c.path), 1) << c.path;
    EXPECT_TRUE(IsDirectory(c.mustExist)) << c.mustExist;
  }
}

TEST_F(FileSystemDirTest, CreateDirectoryTreeFailsWhenAFileIsInTheWay) {
  // The file blocks the tree as the last part, as the parent and as the grandparent.
  for (const std::string& path : {dir_ / "file.txt", dir_ / "file.txt/a", dir_ / "file.txt/a/b"}) {
    EXPECT_EQ(CreateDirectoryTree(path), 0) << path;
  }
  EXPECT_EQ(ProbePath(dir_ / "file.txt"), 1);
  EXPECT_EQ(test::ReadFileBytes(dir_ / "file.txt"), "content");
}

TEST_F(FileSystemDirTest, CreateDirectoryTreeOfABareNameUsesTheCurrentDirectory) {
  CurrentDirectoryGuard guard;
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  EXPECT_EQ(CreateDirectoryTree("bare"), 1);
  EXPECT_EQ(CreateDirectoryTree("rel/ative"), 1);
  EXPECT_TRUE(IsDirectory(dir_ / "bare"));
  EXPECT_TRUE(IsDirectory(dir_ / "rel/ative"));
}

TEST_F(FileSystemDirTest, BytesHeldSumsTheFilesOfAFolderAtAnyDepth) {
  test::WriteFileBytes(dir_ / "sub/a.txt", "abc");
  ASSERT_EQ(mkdir((dir_ / "sub/deeper").c_str(), 0755), 0);
  test::WriteFileBytes(dir_ / "sub/deeper/b.txt", "bcdef");
  test::WriteFileBytes(dir_ / "sub/deeper/empty.txt", "");
  // The whole folder holds 7 + 3 + 5 = 15 bytes, with nothing added for the folders themselves. A
  // missing path gives 0 just as an empty file does, so the result cannot tell the two apart.
  const struct {
    std::string path;
    std::uint64_t bytes;
  } cases[] = {
      {dir_.Path(), 7 + 3 + 5}, {dir_ / "", 7 + 3 + 5},
      {dir_ / "sub", 3 + 5},    {dir_ / "sub/deeper", 5},
      {dir_ / "file.txt", 7},   {dir_ / "sub/deeper/empty.txt", 0},
      {dir_ / "missing", 0},    {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesHeld(c.path), c.bytes) << c.path;
}

TEST_F(FileSystemDirTest, BytesHeldFollowsNoSymlinks) {
  test::TempDir elsewhere;
  test::WriteFileBytes(elsewhere / "big.txt", std::string(1000, 'x'));
  // Following either of the first two links would add 1000 bytes to the totals. The dangling one
  // must not upset the count.
  ASSERT_EQ(symlink((elsewhere / "big.txt").c_str(), (dir_ / "sub/to-file").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), (dir_ / "sub/to-folder").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir_ / "sub/dangling").c_str()), 0);
  EXPECT_EQ(BytesHeld(dir_.Path()), 7u);
  EXPECT_EQ(BytesHeld(dir_ / "sub"), 0u);
  EXPECT_EQ(BytesHeld(dir_ / "sub/to-file"), 0u) << "a symlink named itself";
  EXPECT_EQ(BytesHeld(dir_ / "sub/to-folder"), 0u);
}

TEST_F(FileSystemDirTest, CurrentDirectoryFollowsChdir) {
  CurrentDirectoryGuard guard;
  ASSERT_EQ(chdir((dir_ / "sub").c_str()), 0);
  char real[4096];
  // The temporary folder's own path may run through a symlink, so the expected value is the
  // resolved path.
  ASSERT_NE(realpath((dir_ / "sub").c_str(), real), nullptr);
  EXPECT_EQ(CurrentDirectory(), real);
}

}  // namespace
}  // namespace velisto

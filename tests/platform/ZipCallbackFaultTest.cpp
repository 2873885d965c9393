// What the archive's libzip callbacks throw stays out of libzip: memory
// running out there fails the archive as out of memory, anything else with
// its own text, and the archive is then not written at all; the process goes
// on, and so does the next archive.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/ZipArchive.h"
#include "support/Faults.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using test::Thrown;
using test::ZipCallbackFault;

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  return bytes;
}

class ZipCallbackFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TMPDIR", temp.Path().c_str(), 1);
    test::WriteFileBytes(dir / "book.zip", "old");
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  // A small entry, a large stored one and a deflated one, so that libzip
  // writes many pieces and goes back over headers; false when not written.
  bool WriteArchive(ZipArchive& zip) {
    if (!zip.Open(dir / "book.zip", ZipArchive::Mode::Create)) return false;
    const std::string small = "abc", large = Noise(3 << 20, 1), text(200000, 'x');
    zip.AddEntry("a.txt", small.data(), small.size(), ZipArchive::Compression::Store);
    zip.AddEntry("b.bin", large.data(), large.size(), ZipArchive::Compression::Store);
    zip.AddEntry("c.txt", text.data(), text.size(), ZipArchive::Compression::Deflate);
    return zip.Close();
  }

  // Nothing of the archive was written, and nothing temporary stays.
  void ExpectNothingWritten() {
    EXPECT_EQ(test::ReadFileBytes(dir / "book.zip"), "old");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"book.zip"});
    EXPECT_EQ(Listing(temp / "VELISTO"), std::vector<std::string>{});
  }

  // The next archive is written whole.
  void ExpectTheNextArchiveWritten() {
    ZipArchive zip;
    EXPECT_TRUE(WriteArchive(zip)) << zip.ErrorText();
    ZipArchive read;
    ASSERT_TRUE(read.Open(dir / "book.zip", ZipArchive::Mode::ReadOnly));
    EXPECT_EQ(read.EntryCount(), 3);
  }

  test::TempDir dir, temp;
};

TEST_F(ZipCallbackFaultTest, MemoryRunningOutInACallbackFailsTheArchiveAsOutOfMemory) {
  const struct {
    ZipCallback callback;
    zip_source_cmd_t command;
    int nth;
  } cases[] = {
      {ZipCallback::Target, ZIP_SOURCE_BEGIN_WRITE, 1},
      {ZipCallback::Target, ZIP_SOURCE_WRITE, 1},
      {ZipCallback::Target, ZIP_SOURCE_WRITE, 40},
      {ZipCallback::Target, ZIP_SOURCE_SEEK_WRITE, 2},
      {ZipCallback::Target, ZIP_SOURCE_COMMIT_WRITE, 1},
      {ZipCallback::SpoolPiece, ZIP_SOURCE_STAT, 2},
      {ZipCallback::SpoolPiece, ZIP_SOURCE_OPEN, 1},
      {ZipCallback::SpoolPiece, ZIP_SOURCE_READ, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.callback == ZipCallback::Target ? "target " : "piece ")
                                    << c.command << " #" << c.nth);
    {
      const ZipCallbackFault fault(c.callback, c.command, c.nth);
      ZipArchive zip;
      EXPECT_FALSE(WriteArchive(zip));
      EXPECT_EQ(fault.TimesThrown(), 1);
      EXPECT_TRUE(zip.OutOfMemory());
      EXPECT_EQ(zip.ErrorText(), "out of memory");
      ExpectNothingWritten();
    }
    ExpectTheNextArchiveWritten();
    test::WriteFileBytes(dir / "book.zip", "old");
  }
}

TEST_F(ZipCallbackFaultTest, AnythingElseThrownFailsTheArchiveWithItsOwnText) {
  {
    const ZipCallbackFault fault(ZipCallback::Target, ZIP_SOURCE_WRITE, 5, Thrown::Other);
    ZipArchive zip;
    EXPECT_FALSE(WriteArchive(zip));
    EXPECT_EQ(fault.TimesThrown(), 1);
    EXPECT_FALSE(zip.OutOfMemory());
    EXPECT_EQ(zip.ErrorText(), test::kOtherFault);
    ExpectNothingWritten();
  }
  ExpectTheNextArchiveWritten();
}

TEST_F(ZipCallbackFaultTest, AnArchiveClosedByItsDestructorThrowsNothing) {
  {
    const ZipCallbackFault fault(ZipCallback::Target, ZIP_SOURCE_BEGIN_WRITE);
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(dir / "book.zip", ZipArchive::Mode::Create));
    const std::string text(100000, 'y');
    ASSERT_TRUE(zip.AddEntry("a.txt", text.data(), text.size(), ZipArchive::Compression::Deflate));
    // Leaves with the archive open: the destructor writes it, and fails.
  }
  ExpectNothingWritten();
  ExpectTheNextArchiveWritten();
}

TEST_F(ZipCallbackFaultTest, MemoryRunningOutWhileOpeningThrowsBadAlloc) {
  {
    const ZipCallbackFault fault(ZipCallback::Target, ZIP_SOURCE_STAT);
    ZipArchive zip;
    EXPECT_THROW(zip.Open(dir / "book.zip", ZipArchive::Mode::Create), std::bad_alloc);
    EXPECT_TRUE(zip.OutOfMemory());
    EXPECT_FALSE(zip.IsOpen());
    ExpectNothingWritten();
  }
  ExpectTheNextArchiveWritten();
}

}  // namespace
}  // namespace velisto

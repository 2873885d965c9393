#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ZipFileTarget.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

struct Entry {
  std::string Name;
  std::string Bytes;
  bool Deflate;
};

// Writes the entries with libzip, into the archive open at zip; true when
// it was written.
bool WriteEntries(zip_t* zip, const std::vector<Entry>& entries) {
  if (!zip) return false;
  for (const Entry& entry : entries) {
    zip_source_t* source = zip_source_buffer(zip, entry.Bytes.data(), entry.Bytes.size(), 0);
    const zip_int64_t index = zip_file_add(zip, entry.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) return false;
    const auto i = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(zip, i, entry.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(zip, i, 1700000000, 0);
  }
  return zip_close(zip) == 0;
}

std::string Noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  return bytes;
}

// Entries that end inside the buffer, fill it, and overrun it, so that a
// header libzip goes back to finish lies in the buffer, at its start, or in
// the part already written out.
TEST(ZipFileTargetTest, WritesTheSameBytesAsLibzipWritingTheFileItself) {
  const std::vector<std::vector<Entry>> archives = {
      {},
      {{"a.txt", "abc", false}},
      {{"a.txt", "abc", false},
       {"b.bin", Noise(3 << 20, 1), false},
       {"c.txt", std::string(1 << 20, 'x'), true},
       {"空.txt", "", false},
       {"d.bin", Noise((1 << 20) - 40, 2), false},
       {"e.txt", "tail", true}},
  };
  // Beside the file, and in place: into a file there before (longer than
  // any of the archives, so that what is left of it would show) or not.
  struct Way {
    ZipTargetWrite How;
    bool FileBefore;
  };
  for (const Way way : {Way{ZipTargetWrite::Beside, false}, Way{ZipTargetWrite::InPlace, false},
                        Way{ZipTargetWrite::InPlace, true}})
    for (std::size_t i = 0; i < archives.size(); ++i) {
      SCOPED_TRACE(i);
      SCOPED_TRACE(static_cast<int>(way.How));
      test::TempDir dir;
      int code = 0;
      ASSERT_TRUE(
          WriteEntries(zip_open((dir / "plain.zip").c_str(), ZIP_CREATE, &code), archives[i]));
      if (way.FileBefore) test::WriteFileBytes(dir / "buffered.zip", Noise(6 << 20, 3));
      zip_error_t error;
      zip_error_init(&error);
      zip_source_t* target = NewZipFileTarget(dir / "buffered.zip", &error, way.How);
      ASSERT_NE(target, nullptr);
      zip_t* zip = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
      ASSERT_NE(zip, nullptr) << zip_error_strerror(&error);
      ASSERT_TRUE(WriteEntries(zip, archives[i]));
      zip_error_fini(&error);
      EXPECT_EQ(std::filesystem::exists(dir / "plain.zip"), !archives[i].empty());
      if (!archives[i].empty()) {
        EXPECT_EQ(test::ReadFileBytes(dir / "buffered.zip"),
                  test::ReadFileBytes(dir / "plain.zip"));
      }
      // Nothing but the archives: no file under a temporary name. (libzip
      // removes the file of an archive without entries.)
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                              std::filesystem::directory_iterator()),
                archives[i].empty() ? 0 : 2);
    }
}

TEST(ZipFileTargetTest, AFolderThatIsNotThereFailsTheCloseWithItsReason) {
  test::TempDir dir;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = NewZipFileTarget(dir / "missing/a.zip", &error);
  ASSERT_NE(target, nullptr);
  zip_t* zip = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  zip_error_fini(&error);
  const std::string bytes = "abc";
  zip_file_add(zip, "a.txt", zip_source_buffer(zip, bytes.data(), bytes.size(), 0), 0);
  EXPECT_NE(zip_close(zip), 0);
  EXPECT_NE(std::string(zip_strerror(zip)).find("No such file or directory"), std::string::npos)
      << zip_strerror(zip);
  zip_discard(zip);
}

}  // namespace
}  // namespace velisto

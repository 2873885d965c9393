// The stored-ZIP writer: archives libzip reads under its strict consistency
// check, entries byte for byte, names flagged UTF-8, and failures that say why.
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/StoredZip.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The archive's entries in order, read with libzip's consistency check; the
// names as flagged UTF-8.
Entries ReadStrictly(const std::string& path) {
  Entries entries;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    // ASSERT cannot be used in a function that returns a value. The recorded failure matters for
    // the empty archive, where the empty list returned here would equal the expected one.
    ADD_FAILURE() << "libzip refuses the archive: error " << error;
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_index(zip, index, 0, &stat);
    // libzip would unpack a compressed entry just as well, so matching bytes alone would not prove
    // that it was stored.
    EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    EXPECT_NE(file, nullptr);
    if (file) {
      EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()),
                static_cast<zip_int64_t>(bytes.size()));
      zip_fclose(file);  // checks the CRC
    }
    // With strict encoding, libzip reads a name without the UTF-8 flag as CP437, so 第二页.png would
    // come back garbled if the flag were missing. The name belongs to the archive and is copied
    // before zip_close.
    entries.emplace_back(zip_get_name(zip, index, ZIP_FL_ENC_STRICT), bytes);
  }
  zip_close(zip);
  return entries;
}

TEST(StoredZipTest, EntriesFromFilesAndBytesReadBackWhole) {
  test::TempDir dir;
  const std::string source = dir / "source.bin";
  std::string bytes;
  // i * 7 alone repeats every 256 bytes, so a copy from an offset wrong by 256 would still match.
  // The i / 251 term shifts the pattern every 251 bytes and exposes that.
  for (int i = 0; i < 3 << 20; ++i) bytes += static_cast<char>(i * 7 + i / 251);
  test::WriteFileBytes(source, bytes);

  StoredZipWriter zip;
  ASSERT_TRUE(zip.Open(dir / "a.cbz", 1700000000));
  // A piece larger than the copy's buffer, one at the file's end, a tiny one.
  ASSERT_TRUE(zip.AddFromFile("0001.jpg", source, 5, (1 << 20) + 17)) << zip.ErrorText();
  ASSERT_TRUE(zip.AddFromFile("第二页.png", source, bytes.size() - 9, 9)) << zip.ErrorText();
  ASSERT_TRUE(zip.AddBytes("ComicInfo.xml", "<ComicInfo/>")) << zip.ErrorText();
  ASSERT_TRUE(zip.AddBytes("empty", "")) << zip.ErrorText();
  ASSERT_TRUE(zip.Close()) << zip.ErrorText();

  // The comparison covers the order too: entries must come back as they were added.
  EXPECT_EQ(ReadStrictly(dir / "a.cbz"), (Entries{{"0001.jpg", bytes.substr(5, (1 << 20) + 17)},
                                                  {"第二页.png", bytes.substr(bytes.size() - 9)},
                                                  {"ComicInfo.xml", "<ComicInfo/>"},
                                                  {"empty", ""}}));
}

TEST(StoredZipTest, AnArchiveWithoutEntriesIsAnEmptyZip) {
  test::TempDir dir;
  StoredZipWriter zip;
  ASSERT_TRUE(zip.Open(dir / "empty.zip", 0));
  ASSERT_TRUE(zip.Close());
  // Having no entries must still leave a file that libzip opens, not a missing or zero-length one
  // that it would refuse.
  EXPECT_EQ(ReadStrictly(dir / "empty.zip"), Entries{});
}

TEST(StoredZipTest, BytesThatCannotBeReadFailTheArchiveWithAReason) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "short.bin", "0123456789");
  // The first case asks for 10 bytes from offset 5 of a 10-byte file, so the source opens but only
  // 5 bytes are there. The second fails at opening, and its reason is the system's own error text.
  const struct {
    const char* name;
    std::string source;
    std::int64_t offset;
    std::uint64_t length;
    const char* reason;
  } cases[] = {
      {"past the end", dir / "short.bin", 5, 10, "ended early"},
      {"no such file", dir / "missing.bin", 0, 4, "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoredZipWriter zip;
    ASSERT_TRUE(zip.Open(dir / "broken.cbz", 0));
    EXPECT_FALSE(zip.AddFromFile("x", c.source, c.offset, c.length));
    EXPECT_NE(zip.ErrorText().find(c.reason), std::string::npos) << zip.ErrorText();
    // These bytes could be added on their own, so the refusal shows that the earlier failure
    // sticks. Close reports it as well, which lets a caller add a run of entries and check only at
    // the end.
    EXPECT_FALSE(zip.AddBytes("y", "more")) << "nothing more is added after a failure";
    EXPECT_FALSE(zip.Close());
  }
}

}  // namespace
}  // namespace velisto

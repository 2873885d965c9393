/*
 * Writes small archives into a temporary folder and reads them back, partly through ZipArchive and
 * partly through plain libzip or the raw file bytes, so that a mistake made alike in writing and
 * in reading would still show. Add and Extract wrap the class's calls, while RawNames and Le16At
 * look at what lies in the file itself. WriteUnflagged makes archives with names in an old code
 * page. Entries reach the file when the archive is closed, so tests that check the written file
 * call Close first and then look indexes up anew.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Charsets.h"
#include "platform/ZipArchive.h"
#include "support/TempDir.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The result is handed back unchecked, so that the calling test can ASSERT on it and stop itself.
// The size is passed along explicitly, which keeps zero bytes inside an entry.
bool Add(ZipArchive& zip, const std::string& utf8Name, const std::string& bytes,
         ZipArchive::Compression compression = ZipArchive::Compression::Deflate) {
  return zip.AddEntry(utf8Name, bytes.data(), bytes.size(), compression);
}

std::string Extract(const ZipArchive& zip, std::int64_t index) {
  std::vector<std::uint8_t> out;
  // The limit of 1 << 20 is 1,048,576 bytes, so a larger entry fails here. EXPECT does not end the
  // function: after a failure the caller still gets whatever out holds.
  EXPECT_TRUE(zip.ExtractEntry(index, out, 1 << 20)) << index;
  return AsString(out);
}

// Entry names as libzip reads them back, without any conversion.
std::vector<std::string> RawNames(const std::string& path) {
  std::vector<std::string> names;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  EXPECT_NE(zip, nullptr) << "libzip error " << error;
  // ASSERT cannot be used in a function that returns a value, so the null archive is reported
  // above and left here, before libzip would be given it.
  if (!zip) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    names.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
  // Closes the archive without writing anything back, which is all a read-only handle needs.
  zip_discard(zip);
  return names;
}

// Puts the low byte first, as zip headers do: the bytes 00 08 give 0x0800. The casts to uint8_t
// keep a char of 0x80 or more from turning negative and setting the high bits. An offset past the
// end throws from at().
std::uint16_t Le16At(const std::string& bytes, size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(at)) |
                                    static_cast<std::uint8_t>(bytes.at(at + 1)) << 8);
}

// ---------------------------------------------------------------------------
// Name folding

TEST(ZipArchiveTest, FoldEntryNameLowersAsciiAndTurnsBackslashes) {
  struct Case {
    std::string name;
    std::string folded;
  };
  // The fifth case shows that folding goes byte by byte around a three-byte character and changes
  // just the ASCII letters and the backslash. The last case is a character cut short, which must
  // pass through unchanged and not be refused.
  const Case cases[] = {
      {"Files\\001.TXT", "files/001.txt"},
      {"a/b\\C", "a/b/c"},
      {"index.proj", "index.proj"},
      {"", ""},
      // Bytes of characters beyond ASCII are never ASCII letters or "\\".
      {"中A\\B", "中a/b"},
      {"\xE4\xB8", "\xE4\xB8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FoldEntryName(c.name), c.folded) << testing::PrintToString(c.name);
}

// The same queries run twice, first against entries added but not yet written, then against the
// reopened file, so both states must give the same indexes. Matching covers the whole name: a
// trailing space, a lacking extension or a lacking folder each give -1, and so does the empty
// query.
TEST(ZipArchiveTest, FindEntryIgnoresAsciiCaseAndSlashDirection) {
  test::TempDir dir;
  const std::string path = dir / "a.zip";
  struct Case {
    std::string query;
    std::int64_t index;
  };
  const Case cases[] = {
      {"Files/Chapter.TXT", 0},   {"files\\chapter.txt", 0},
      {"FILES\\CHAPTER.TXT", 0},  {"INDEX.PROJ", 1},
      {"files/chapter.txt ", -1}, {"files/chapter", -1},
      {"chapter.txt", -1},        {"", -1},
  };
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
  ASSERT_TRUE(Add(zip, "Files\\Chapter.TXT", "c"));
  ASSERT_TRUE(Add(zip, "index.proj", "i"));
  for (const Case& c : cases) EXPECT_EQ(zip.FindEntry(c.query), c.index) << "new: " << c.query;
  ASSERT_TRUE(zip.Close());

  // The backslash has become a slash in the file, but the letters keep their case: folding serves
  // the lookup and does not change the stored name.
  EXPECT_EQ(RawNames(path), (std::vector<std::string>{"Files/Chapter.TXT", "index.proj"}));
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
  EXPECT_EQ(zip.EntryCount(), 2);
  for (const Case& c : cases) EXPECT_EQ(zip.FindEntry(c.query), c.index) << "read: " << c.query;
  EXPECT_EQ(Extract(zip, 0), "c");
}

// An archive whose names an old maker stored in its code page, unflagged.
void WriteUnflagged(const std::string& path, const std::vector<std::string>& names) {
  // ASSERT here leaves just this helper, not the test that called it.
  int error = 0;
  zip_t* raw = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(raw, nullptr);
  for (const std::string& name : names) {
    // The final 0 tells libzip not to free the buffer. It reads the bytes when the archive is
    // closed, so names has to outlive zip_close below. Each entry's content is its own name, which
    // lets a test tell which entry it extracted.
    zip_source_t* source = zip_source_buffer(raw, name.data(), name.size(), 0);
    ASSERT_GE(zip_file_add(raw, name.c_str(), source, ZIP_FL_ENC_GUESS), 0);
  }
  ASSERT_EQ(zip_close(raw), 0);
}

// Folding has to happen after a name is converted to UTF-8. Folded as raw GBK bytes, 0x41 would
// become 0x61 and the first two names would collide, while 0x5C would turn into a slash. In UTF-8
// the bytes of such characters are all 0x80 or above, so folding passes them by.
TEST(ZipArchiveTest, GbkNamesDifferingInTheirSecondByteStayDistinct) {
  test::TempDir dir;
  const std::string path = dir / "gbk.zip";
  // 0x41, 0x61 and 0x5C are second bytes of these GBK characters.
  const std::vector<std::string> names = {"\x81\x41.txt", "\x81\x61.txt", "\x81\x5C.txt"};
  WriteUnflagged(path, names);
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
  for (const std::string& name : names) {
    const std::string utf8 = Recode(name, kCodePageGbk, kCodePageUtf8);
    const std::int64_t index = zip.FindEntry(utf8);
    ASSERT_GE(index, 0) << utf8;
    EXPECT_EQ(zip.EntryName(index), utf8);
    EXPECT_EQ(Extract(zip, index), name);
  }
  // The extension is plain ASCII, so its case is still ignored, and the first name is found
  // although the second differs from it by what looks like a case bit.
  EXPECT_EQ(zip.FindEntry(Recode("\x81\x41.TXT", kCodePageGbk, kCodePageUtf8)), 0);
}

// ---------------------------------------------------------------------------
// Entry name encodings

TEST(ZipArchiveTest, NonAsciiNamesAreFlaggedUtf8AndReadBackAsWritten) {
  test::TempDir dir;
  const std::string path = dir / "utf8.zip";
  const std::string utf8 = "章节/第一.txt";
  {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
    ASSERT_TRUE(Add(zip, utf8, "x", ZipArchive::Compression::Store));
    ASSERT_TRUE(zip.Close());
  }
  // The flags are read from the raw bytes because libzip would interpret them. The flag word lies
  // 6 bytes into a local header, after the signature and one version field, and 8 bytes into a
  // central directory record, which has two version fields. Bit 11, 0x0800, marks the name as
  // UTF-8.
  const std::string bytes = test::ReadFileBytes(path);
  const size_t local = bytes.find("PK\x03\x04"s);
  const size_t central = bytes.find("PK\x01\x02"s);
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  EXPECT_TRUE(Le16At(bytes, local + 6) & 0x0800) << "local header";
  EXPECT_TRUE(Le16At(bytes, central + 8) & 0x0800) << "central directory";
  EXPECT_EQ(RawNames(path), std::vector<std::string>{utf8});

  ZipArchive zip;
  zip.SetNameCodePage(kCodePageBig5);  // for unflagged names only
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
  EXPECT_EQ(zip.EntryName(0), utf8);
  EXPECT_EQ(zip.FindEntry("章节\\第一.TXT"), 0);
}

TEST(ZipArchiveTest, UnflaggedNamesAreReadInTheNameCodePage) {
  test::TempDir dir;
  const std::string path = dir / "old.zip";
  const std::string gbk = "\xD6\xD0\xCE\xC4.txt";  // 中文.txt, as old makers stored it
  WriteUnflagged(path, {gbk});
  const std::string bytes = test::ReadFileBytes(path);
  // Makes sure that the archive really is unflagged; otherwise the code page would play no part in
  // what follows.
  ASSERT_FALSE(Le16At(bytes, bytes.find("PK\x01\x02"s) + 8) & 0x0800);

  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
  EXPECT_EQ(zip.EntryName(0), "中文.txt") << "the process's code page, GBK";
  EXPECT_EQ(zip.FindEntry("中文.TXT"), 0);

  // The same bytes decode to other characters under Big5, so this fails if SetNameCodePage has no
  // effect. It is called before Open, as in the test above.
  ZipArchive big5;
  big5.SetNameCodePage(kCodePageBig5);
  ASSERT_TRUE(big5.Open(path, ZipArchive::Mode::ReadOnly));
  EXPECT_EQ(big5.EntryName(0), Recode(gbk, kCodePageBig5, kCodePageUtf8));
}

// ---------------------------------------------------------------------------
// Archives and entries

TEST(ZipArchiveTest, CreatedArchiveWithoutEntriesIsAnEmptyZip) {
  test::TempDir dir;
  const std::string path = dir / "empty.zip";
  // Create must not need a valid zip at the path: this text is no archive, and it has to be gone
  // afterwards.
  test::WriteFileBytes(path, "old content that Create replaces");
  {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
    EXPECT_EQ(zip.EntryCount(), 0);
    ASSERT_TRUE(zip.Close());
  }
  int error = 0;
  // ZIP_CHECKCONS adds libzip's stricter consistency checks, so a file that is merely tolerated as
  // empty would not do.
  zip_t* raw = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(raw, nullptr) << "libzip error " << error;
  EXPECT_EQ(zip_get_num_entries(raw, 0), 0);
  zip_discard(raw);

  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
  EXPECT_EQ(zip.EntryCount(), 0);
  EXPECT_EQ(zip.FindEntry("index.proj"), -1);
}

TEST(ZipArchiveTest, ExtractEntryRefusesMoreThanMaxSize) {
  test::TempDir dir;
  const std::string path = dir / "sizes.zip";
  std::string content;
  for (int i = 0; i < 100; ++i) content += static_cast<char>('a' + i % 26);
  {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
    ASSERT_TRUE(Add(zip, "stored.txt", content, ZipArchive::Compression::Store));
    ASSERT_TRUE(Add(zip, "deflated.txt", content, ZipArchive::Compression::Deflate));
    ASSERT_TRUE(Add(zip, "empty.txt", "", ZipArchive::Compression::Deflate));
    ASSERT_TRUE(zip.Close());
  }
  // The limit is inclusive: 100 bytes pass at 100 and fail at 99, whether the entry is stored or
  // deflated. An empty entry passes even at 0.
  struct Case {
    std::string name;
    std::size_t maxSize;
    bool ok;
  };
  const Case cases[] = {
      {"stored.txt", 100, true},   {"stored.txt", 99, false},   {"stored.txt", 0, false},
      {"deflated.txt", 100, true}, {"deflated.txt", 99, false}, {"deflated.txt", 1000, true},
      {"empty.txt", 0, true},
  };
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
  for (const Case& c : cases) {
    // Starts with bytes in it to show that a success replaces them and a refusal clears them, so
    // no caller is left with old or partial data.
    std::vector<std::uint8_t> out = {1, 2, 3};
    EXPECT_EQ(zip.ExtractEntry(zip.FindEntry(c.name), out, c.maxSize), c.ok)
        << c.name << " " << c.maxSize;
    if (c.ok) {
      EXPECT_EQ(AsString(out), c.name == "empty.txt" ? "" : content) << c.name;
    } else {
      EXPECT_TRUE(out.empty()) << c.name;
    }
  }
  std::vector<std::uint8_t> out;
  // -1 is what FindEntry gives for an unknown name, and 3 is one past the last of the three
  // entries; both must fail without being looked up.
  EXPECT_FALSE(zip.ExtractEntry(-1, out, 1000));
  EXPECT_FALSE(zip.ExtractEntry(3, out, 1000));
}

TEST(ZipArchiveTest, DeflatedEntriesAreCompressedWithTheirChecksum) {
  test::TempDir dir;
  const std::string path = dir / "deflated.zip";
  std::string repetitive, noisy;
  // The text is five characters of three bytes each in UTF-8, hence i % 15. It repeats to 200,000
  // bytes and deflates well, whereas the generated noise below hardly does.
  for (int i = 0; i < 200000; ++i) repetitive += "春眠不觉晓"[i % 15];
  unsigned seed = 1;
  for (int i = 0; i < 100000; ++i)
    noisy += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  // The second "a.txt" takes the place of the first and keeps its index, so three entries remain,
  // and index 0 reads "again".
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"a.txt", repetitive}, {"b.txt", noisy}, {"c.txt", "x"}, {"a.txt", "again"}};
  {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
    for (const auto& [name, bytes] : entries) ASSERT_TRUE(Add(zip, name, bytes));
    ASSERT_TRUE(zip.Close());
  }
  // libzip checks each entry's CRC-32 as it reads it to the end.
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(zip, nullptr) << error;
  ASSERT_EQ(zip_get_num_entries(zip, 0), 3);
  const std::string expected[] = {"again", noisy, "x"};
  for (zip_uint64_t i = 0; i < 3; ++i) {
    zip_stat_t info;
    ASSERT_EQ(zip_stat_index(zip, i, 0, &info), 0);
    EXPECT_EQ(info.comp_method, ZIP_CM_DEFLATE);
    // One byte more than the entry holds: the read then runs into the end, where the checksum is
    // compared, and an entry longer than its stated size would return a larger count. The spare
    // byte is cut off again below.
    std::string bytes(info.size + 1, '\0');
    zip_file_t* file = zip_fopen_index(zip, i, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(info.size));
    EXPECT_EQ(zip_fclose(file), 0);
    bytes.resize(info.size);
    EXPECT_EQ(bytes, expected[i]) << info.name;
  }
  zip_discard(zip);
}

TEST(ZipArchiveTest, DeletedEntryCanBeAddedAgainUnderItsName) {
  test::TempDir dir;
  // The first pass deletes an entry that was never written to the file, the second one that came
  // from it.
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "existing archive" : "new archive");
    const std::string path = dir / (reopened ? "rw.zip" : "new.zip");
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
    ASSERT_TRUE(Add(zip, "keep.txt", "keep"));
    ASSERT_TRUE(Add(zip, "index.proj", "old"));
    if (reopened) {
      ASSERT_TRUE(zip.Close());
      ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadWrite));
    }
    const std::int64_t old = zip.FindEntry("index.proj");
    ASSERT_GE(old, 0);
    ASSERT_TRUE(zip.DeleteEntry(old));
    EXPECT_EQ(zip.FindEntry("index.proj"), -1);
    // A deleted entry keeps its index until the archive is closed, but has no name. Here old is 1,
    // so the entry added next must get another index, while in the closed file it comes second,
    // right after "keep.txt".
    EXPECT_EQ(zip.EntryName(old), "");
    ASSERT_TRUE(Add(zip, "INDEX.proj", "new"));
    const std::int64_t added = zip.FindEntry("index.proj");
    EXPECT_GE(added, 0);
    EXPECT_NE(added, old);
    EXPECT_EQ(zip.EntryName(added), "INDEX.proj");
    ASSERT_TRUE(zip.Close());

    EXPECT_EQ(RawNames(path), (std::vector<std::string>{"keep.txt", "INDEX.proj"}));
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadOnly));
    EXPECT_EQ(Extract(zip, zip.FindEntry("index.proj")), "new");
    EXPECT_EQ(Extract(zip, zip.FindEntry("keep.txt")), "keep");
    zip.Discard();
  }
}

TEST(ZipArchiveTest, DiscardLeavesTheArchiveAsItWas) {
  test::TempDir dir;
  const std::string path = dir / "a.zip";
  {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::Create));
    ASSERT_TRUE(Add(zip, "a.txt", "a"));
    ASSERT_TRUE(zip.Close());
  }
  const std::string before = test::ReadFileBytes(path);
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, ZipArchive::Mode::ReadWrite));
  // A deletion and an addition are both pending at Discard, and neither may reach the file, which
  // is compared byte by byte.
  ASSERT_TRUE(zip.DeleteEntry(0));
  ASSERT_TRUE(Add(zip, "b.txt", "b"));
  zip.Discard();
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_EQ(test::ReadFileBytes(path), before);
}

TEST(ZipArchiveTest, OpenFailsOnWhatIsNotAZip) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The end record of a zip takes at least 22 bytes. The first two cases, at 50 and 44 bytes, have
  // room for one but hold none, and the third, at 20 bytes, is too short for it.
  const Case cases[] = {
      {"text", "just some text, long enough to hold an end record?"},
      {"local header only", "PK\x03\x04" + std::string(40, '\0')},
      {"index", "Darnix\xD0\x07" + std::string(12, '\0')},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    test::WriteFileBytes(path, c.bytes);
    // ReadWrite is tried as well because it could write: the file must come out unchanged, and an
    // archive that failed to open must still answer FindEntry with -1.
    for (const auto mode : {ZipArchive::Mode::ReadOnly, ZipArchive::Mode::ReadWrite}) {
      ZipArchive zip;
      EXPECT_FALSE(zip.Open(path, mode)) << c.name;
      EXPECT_FALSE(zip.IsOpen()) << c.name;
      EXPECT_EQ(zip.FindEntry("a"), -1);
    }
    EXPECT_EQ(test::ReadFileBytes(path), c.bytes) << c.name;
  }
  ZipArchive zip;
  EXPECT_FALSE(zip.Open(dir / "missing.zip", ZipArchive::Mode::ReadOnly));
}

}  // namespace
}  // namespace velisto

/*
 * Runs TextBook against real files in a temporary folder and checks the results from two sides:
 * through the book's own fields, and by reading the written ZIP or folder directly, so a mistake
 * shared by its writer and reader still shows. The usual path is OpenProject, AddChapter,
 * SaveIndex and CloseProject on one book, then a second book that opens the same path with
 * ModeLoad. Small helpers build the chapter contents, the ready-made projects and the hand-made
 * archives that TextBook itself would not write. Each test has its own TempDir, so no test depends
 * on files left by another.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/ProjectIndex.h"
#include "book/TextBook.h"
#include "settings/ConversionSettings.h"
#include "support/TempDir.h"
#include "text/EncodedText.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

using std::string_literals::operator""s;

// 中 in GBK.
const std::string kZhongGbk = "\xD6\xD0";

// Loads the bytes as kKindAnsi whatever they hold. The file name matters to AddChapter, which
// records it as SourceName and can derive the title and the extension from it.
std::unique_ptr<EncodedText> Content(const std::string& bytes, const std::string& fileName = "") {
  auto text = std::make_unique<EncodedText>();
  text->LoadBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), kKindAnsi, 0);
  text->FileName = fileName;
  return text;
}

// The entries of a ZIP archive as libzip reads them: name and content.
std::vector<std::pair<std::string, std::string>> ZipEntries(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  EXPECT_NE(zip, nullptr) << path;
  // The EXPECT above only records the failure and goes on, and an ASSERT cannot be used in a
  // function that returns a value, so this return keeps the null handle away from libzip.
  if (!zip) return entries;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t info;
    zip_stat_index(zip, index, 0, &info);
    // info.size is the uncompressed size, so one read of that length takes the whole entry; an
    // empty chapter gives an empty string and a read of 0 bytes.
    std::string bytes(info.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (file) {
      EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(info.size));
      zip_fclose(file);
    }
    entries.emplace_back(info.name, bytes);
  }
  // Closes the archive without writing anything back. It must come after the loop, because
  // info.name points into memory owned by the open archive and is copied into entries first.
  zip_discard(zip);
  return entries;
}

// Matches the exact name, with case and forward slashes as stored. A missing entry is recorded as
// a failure before the empty string is returned, so it cannot pass for a chapter whose text is
// empty.
std::string ZipEntry(const std::string& path, const std::string& name) {
  for (const auto& [entry, bytes] : ZipEntries(path)) {
    if (entry == name) return bytes;
  }
  ADD_FAILURE() << name << " not in " << path;
  return "";
}

// Writes an archive without TextBook, so that tests can choose any entry names and contents. A
// failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    // The final 0 tells libzip not to take ownership of the buffer. The bytes are read only at
    // zip_close, so they must stay alive until then; the loop variable refers into the caller's
    // vector, which does.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

// A project archive with the given chapter texts, closed.
void MakeProject(const std::string& path, const std::vector<std::string>& texts) {
  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeCreate | ModeZip));
  for (size_t i = 0; i < texts.size(); ++i) {
    auto content = Content(texts[i]);
    ASSERT_TRUE(book.AddChapter(*content, "Chapter " + std::to_string(i + 1), 0, ".txt"));
  }
  ASSERT_TRUE(book.SaveIndex());
  ASSERT_TRUE(book.CloseProject());
}

// Returns a marker instead of dereferencing null, so the caller's comparison fails with readable
// output and the rest of the test still runs.
std::string ChapterText(TextBook& book, int i) {
  const std::unique_ptr<EncodedText> text = book.OpenChapter(i);
  EXPECT_NE(text, nullptr) << i;
  return text ? std::string(text->View()) : "<null>";
}

// ---------------------------------------------------------------------------
// Project archives

TEST(TextBookTest, NewArchiveClosedAtOnceHoldsOnlyTheIndex) {
  test::TempDir dir;
  const std::string path = dir / "empty.zip";
  {
    // The inner block ends this book's life before the archive is inspected, so what follows sees
    // only what reached the disk.
    TextBook book;
    ASSERT_TRUE(book.OpenProject(path, ModeCreate | ModeZip));
    EXPECT_EQ(book.ProjectKind, kProjectArchive);
    EXPECT_TRUE(book.CloseProject());
  }
  const auto entries = ZipEntries(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, "index.proj");
  EXPECT_EQ(entries[0].second.substr(0, 6), "Darnix");
  EXPECT_EQ(TextBook::DetectProject(path), kProjectArchive);

  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  EXPECT_EQ(book.ProjectKind, kProjectArchive);
  // Only ModeLoad was passed. OpenProject recognised the archive by its content and set ModeZip
  // itself.
  EXPECT_TRUE(book.Mode & ModeZip);
  EXPECT_EQ(book.ChapterCount(), 0);
  EXPECT_EQ(book.LastNumber, 0u);
  EXPECT_EQ(book.Settings.ProjectPath, path);
  EXPECT_EQ(book.Settings.BookTitle, "empty");  // filled in when the index was written
  EXPECT_EQ(book.OpenChapter(0), nullptr);
}

TEST(TextBookTest, ChaptersAreNumberedAndStoredUnderFiles) {
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  // The second text holds GBK bytes that are not valid UTF-8, which shows that contents are stored
  // byte for byte. The empty third text must still get a number and an archive entry.
  const std::vector<std::string> texts = {"one", kZhongGbk + " two", ""};
  {
    TextBook book;
    ASSERT_TRUE(book.OpenProject(path, ModeCreate | ModeZip));
    for (size_t i = 0; i < texts.size(); ++i) {
      auto content = Content(texts[i], "src" + std::to_string(i) + ".txt");
      ASSERT_TRUE(book.AddChapter(*content, "Title " + std::to_string(i + 1), 0, ".txt"));
    }
    ASSERT_EQ(book.ChapterCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const Chapter* c = book.ChapterAt(i);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->Number, static_cast<std::uint32_t>(i + 1));
      // StoredName uses a backslash, while the ZIP entry for the same chapter uses a forward
      // slash: files\001.txt in the book is files/001.txt in the archive.
      EXPECT_EQ(c->StoredName, "files\\00" + std::to_string(i + 1) + ".txt");
      EXPECT_EQ(c->Size, texts[static_cast<size_t>(i)].size());
      EXPECT_EQ(c->OriginalSize, c->Size);
      EXPECT_EQ(c->Title, "Title " + std::to_string(i + 1));
      EXPECT_EQ(c->Caption, c->Title);
      EXPECT_EQ(c->SourceName, "src" + std::to_string(i) + ".txt");
      EXPECT_EQ(c->Extension, ".txt");
      EXPECT_EQ(c->Storage, kStoredInProject);
      EXPECT_NE(c->CreateTime, 0);
    }
    EXPECT_EQ(book.ChapterAt(3), nullptr);
    EXPECT_EQ(book.ChapterAt(-1), nullptr);
    EXPECT_EQ(book.LastNumber, 3u);
    ASSERT_TRUE(book.SaveIndex());
    ASSERT_TRUE(book.CloseProject());
  }

  // Three chapters and index.proj make four entries.
  EXPECT_EQ(ZipEntries(path).size(), 4u);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ZipEntry(path, "files/00" + std::to_string(i + 1) + ".txt"), texts[i]);
  }

  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  ASSERT_EQ(book.ChapterCount(), 3);
  EXPECT_EQ(book.LastNumber, 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(book.ChapterAt(i)->StoredName, "files\\00" + std::to_string(i + 1) + ".txt");
    // The extension field does not come back from the index; after loading, only the end of
    // StoredName still shows it.
    EXPECT_TRUE(book.ChapterAt(i)->Extension.empty());
    EXPECT_EQ(ChapterText(book, i), texts[static_cast<size_t>(i)]);
    // An opened chapter carries its stored name, not the src0.txt style of name it was added from.
    EXPECT_EQ(book.OpenChapter(i)->FileName, book.ChapterAt(i)->StoredName);
  }
}

TEST(TextBookTest, ReopenedForWritingContinuesTheNumbering) {
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  MakeProject(path, {"a", "b", "c"});
  {
    TextBook book;
    ASSERT_TRUE(book.OpenProject(path, ModeLoad | ModeWritable));
    ASSERT_EQ(book.ChapterCount(), 3);
    auto content = Content("d");
    ASSERT_TRUE(book.AddChapter(*content, "Four", 0, ".txt"));
    // The number goes on from the three loaded chapters. Starting again at 1 would give
    // files\001.txt, a name that the first chapter already uses.
    EXPECT_EQ(book.ChapterAt(3)->Number, 4u);
    EXPECT_EQ(book.ChapterAt(3)->StoredName, "files\\004.txt");
    ASSERT_TRUE(book.SaveIndex());
    ASSERT_TRUE(book.CloseProject());
  }
  EXPECT_EQ(ZipEntries(path).size(), 5u);  // the old index was replaced, not kept

  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, 0));  // 0 counts as ModeLoad
  EXPECT_EQ(book.Mode & ModeLoad, ModeLoad);
  ASSERT_EQ(book.ChapterCount(), 4);
  EXPECT_EQ(book.ChapterAt(3)->Title, "Four");
  EXPECT_EQ(ChapterText(book, 0), "a");
  EXPECT_EQ(ChapterText(book, 3), "d");
}

TEST(TextBookTest, NullTitleTakesTheFileTitleOfTheContent) {
  struct Case {
    std::string fileName;
    std::string title;
  };
  // The title is what lies between the last separator, of either kind, and the last dot after it.
  // So chapter.one.txt loses only .txt, and the dot in the folder a.b does not cut noext.
  const Case cases[] = {
      {"chapter.one.txt", "chapter.one"},
      {"dir/sub/intro.htm", "intro"},
      {"dir\\sub\\" + kZhongGbk + ".txt", kZhongGbk},
      {"a.b\\noext", "noext"},
      {"", ""},
  };
  test::TempDir dir;
  TextBook book;
  ASSERT_TRUE(book.OpenProject(dir / "book.zip", ModeCreate | ModeZip));
  for (const Case& c : cases) {
    auto content = Content("x", c.fileName);
    ASSERT_TRUE(book.AddChapter(*content, std::nullopt, 0, ".txt"));
    const Chapter* added = book.ChapterAt(book.ChapterCount() - 1);
    EXPECT_EQ(added->Title, c.title) << c.fileName;
    EXPECT_EQ(added->Caption, c.title) << c.fileName;
    EXPECT_EQ(added->SourceName, c.fileName);
  }
}

TEST(TextBookTest, ExtensionIsGivenOrChosenByKind) {
  struct Case {
    int kind;
    std::optional<std::string> extension;
    std::string fileName;
    std::string expected;
  };
  // A given extension wins over the kind, and a given but empty one becomes .txt even for kind 1.
  // With none given, kind -1 takes the extension from the file name, keeping its case and ignoring
  // dots in folders, or .txt if there is none. Kinds 1, 2 and 3 have fixed extensions, and 0 and 7
  // give .txt although the file is a.htm.
  const Case cases[] = {
      {0, ".jpg", "a.htm", ".jpg"},
      {1, "", "a.htm", ".txt"},
      {-1, std::nullopt, "dir.x/a.HTML", ".HTML"},
      {-1, std::nullopt, "dir.x/noext", ".txt"},
      {-1, std::nullopt, "", ".txt"},
      {1, std::nullopt, "a.txt", ".htm"},
      {2, std::nullopt, "a.txt", ".bmp"},
      {3, std::nullopt, "a.txt", ".dnx"},
      {0, std::nullopt, "a.htm", ".txt"},
      {7, std::nullopt, "a.htm", ".txt"},
  };
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  {
    TextBook book;
    ASSERT_TRUE(book.OpenProject(path, ModeCreate | ModeZip));
    for (const Case& c : cases) {
      auto content = Content("body", c.fileName);
      ASSERT_TRUE(book.AddChapter(*content, "t", c.kind, c.extension));
      const Chapter* added = book.ChapterAt(book.ChapterCount() - 1);
      char number[8];
      // In a new project the chapter count equals the number just given. The padding is to three
      // digits in total, so the tenth chapter is 010, not 0010.
      std::snprintf(number, sizeof number, "%03d", book.ChapterCount());
      EXPECT_EQ(added->Extension, c.expected) << c.kind << " " << c.fileName;
      EXPECT_EQ(added->StoredName, "files\\"s + number + c.expected) << c.kind;
    }
    ASSERT_TRUE(book.SaveIndex());
    ASSERT_TRUE(book.CloseProject());
  }
  EXPECT_EQ(ZipEntry(path, "files/001.jpg"), "body");
  EXPECT_EQ(ZipEntry(path, "files/010.txt"), "body");

  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  ASSERT_EQ(book.ChapterCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < book.ChapterCount(); ++i) EXPECT_EQ(ChapterText(book, i), "body") << i;
}

TEST(TextBookTest, Utf16ContentIsStoredAsIsAndOpenedWithoutItsHeader) {
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  const std::string utf16 = "\x2D\x4E\x87\x65"s;  // 中文
  // FF FE is the little-endian byte order mark. The archive must hold all six bytes, while View
  // returns only the four after the mark.
  const std::string stored = "\xFF\xFE"s + utf16;
  MakeProject(path, {stored, "plain"});
  EXPECT_EQ(ZipEntry(path, "files/001.txt"), stored);

  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  const std::unique_ptr<EncodedText> text = book.OpenChapter(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->View(), utf16);
  EXPECT_EQ(text->Encoding, kEncodingUtf16);
  EXPECT_EQ(text->Kind, kKindUtf16LeBom);
  EXPECT_EQ(text->FileName, "files\\001.txt");

  // A chapter without the mark in the same project stays ANSI, so the encoding is found per
  // chapter and not once for the book.
  const std::unique_ptr<EncodedText> plain = book.OpenChapter(1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Encoding, kEncodingAnsi);
  EXPECT_EQ(plain->View(), "plain");
}

TEST(TextBookTest, OpenChapterOutsideTheListIsNull) {
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  MakeProject(path, {"a", "b"});
  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  ASSERT_EQ(book.ChapterCount(), 2);
  // With two chapters the valid indexes are 0 and 1, so 2 is the first one past the end.
  for (int i : {-1, 2, 1000}) EXPECT_EQ(book.OpenChapter(i), nullptr) << i;
  EXPECT_NE(book.OpenChapter(1), nullptr);
}

TEST(TextBookTest, OpenChapterIsNullWhenItsEntryIsMissing) {
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  MakeProject(path, {"a", "b"});
  {
    int error = 0;
    // Flags of 0 open the existing archive for changes, where ZIP_TRUNCATE would discard its
    // entries.
    zip_t* zip = zip_open(path.c_str(), 0, &error);
    ASSERT_NE(zip, nullptr);
    const zip_int64_t index = zip_name_locate(zip, "files/002.txt", 0);
    ASSERT_GE(index, 0);
    // The deletion is only marked here and reaches the disk at zip_close, which therefore has to
    // come before the book opens the file. The index is untouched and still lists both chapters.
    ASSERT_EQ(zip_delete(zip, static_cast<zip_uint64_t>(index)), 0);
    ASSERT_EQ(zip_close(zip), 0);
  }
  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  ASSERT_EQ(book.ChapterCount(), 2);
  EXPECT_EQ(ChapterText(book, 0), "a");
  EXPECT_EQ(book.OpenChapter(1), nullptr);
}

// ---------------------------------------------------------------------------
// Detection

TEST(TextBookTest, DetectProjectTellsTheForm) {
  test::TempDir dir;
  const std::string archive = dir / "project.zip";
  MakeProject(archive, {"a"});
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> zipEntries;  // empty: raw bytes below
    std::string rawBytes;
    int expected;
  };
  // The first six bytes decide, either of the file itself or of the index.proj entry in a ZIP, so
  // five bytes are too few in both forms. The entry name is matched without regard to case, and a
  // PK signature alone does not make an archive.
  const Case cases[] = {
      {"plain text", {}, "just some text", kNoProject},
      {"one byte", {}, "P", kNoProject},
      {"empty file", {}, "", kNoProject},
      {"index magic alone", {}, "Darnix", kProjectFile},
      {"five magic bytes", {}, "Darni", kNoProject},
      {"other magic", {}, "Darnax and more", kNoProject},
      {"PK without an archive", {}, "PK\x03\x04 garbage", kNoProject},
      {"zip without index", {{"a.txt", "Darnix"}}, "", kNoProject},
      {"index of 5 bytes", {{"index.proj", "Darni"}}, "", kNoProject},
      {"index of 6 bytes", {{"index.proj", "Darnix"}}, "", kProjectArchive},
      {"index with other magic", {{"index.proj", "Barnix and more"}}, "", kNoProject},
      {"index in upper case", {{"INDEX.PROJ", "Darnix\xD0\x07"}}, "", kProjectArchive},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The names case0, case1 and so on have no extension, so detection can go only by content.
    const std::string path = dir / ("case" + std::to_string(n++));
    if (c.zipEntries.empty())
      test::WriteFileBytes(path, c.rawBytes);
    else
      MakeZip(path, c.zipEntries);
    EXPECT_EQ(TextBook::DetectProject(path), c.expected) << c.name;
  }
  EXPECT_EQ(TextBook::DetectProject(dir / "missing.zip"), kNoProject);
  EXPECT_EQ(TextBook::DetectProject(dir.Path()), kNoProject);
  EXPECT_EQ(TextBook::DetectProject(archive), kProjectArchive);
}

TEST(TextBookTest, OpeningSomethingElseFailsAndLeavesNothingOpen) {
  test::TempDir dir;
  const std::string project = dir / "project.zip";
  MakeProject(project, {"a"});
  const std::string text = dir / "plain.txt";
  test::WriteFileBytes(text, "plain text");
  const std::string foreign = dir / "foreign.zip";
  MakeZip(foreign, {{"a.txt", "text"}});
  const std::string shortIndex = dir / "short.zip";
  MakeZip(shortIndex, {{"index.proj", "Darni"}});

  for (const std::string& path : {text, foreign, shortIndex, dir / "missing.zip"}) {
    TextBook book;
    // A good project is opened first, so that the failed open below must also drop what was open
    // before. Otherwise chapter 0 and ModeZip would survive from it.
    ASSERT_TRUE(book.OpenProject(project, ModeLoad));
    ASSERT_NE(book.OpenChapter(0), nullptr);
    EXPECT_FALSE(book.OpenProject(path, ModeLoad)) << path;
    EXPECT_EQ(book.ProjectKind, kNoProject) << path;
    EXPECT_EQ(book.OpenChapter(0), nullptr) << path;
    EXPECT_FALSE(book.Mode & ModeZip) << path;
  }
}

TEST(TextBookTest, DamagedIndexOpensWithNoChapters) {
  test::TempDir dir;
  const std::string path = dir / "damaged.zip";
  // After the six magic bytes come two for the version, low byte first: B8 0B is 0x0BB8, or 3000.
  // The magic is intact, so the project still opens as an archive, but files/001.txt is not
  // listed, because chapters come from the index and not from the entries present.
  std::string index = "Darnix"s + "\xB8\x0B"s + std::string(12, '\0');  // version 3000
  MakeZip(path, {{"index.proj", index}, {"files/001.txt", "a"}});
  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  EXPECT_EQ(book.ProjectKind, kProjectArchive);
  EXPECT_EQ(book.ChapterCount(), 0);
  EXPECT_EQ(book.LastNumber, 0u);
}

// ---------------------------------------------------------------------------
// Project files

TEST(TextBookTest, ProjectFileKeepsChaptersInAFolderBesideIt) {
  test::TempDir dir;
  // Only the parent folder x is made here. The folder x/book, named after the project file without
  // its extension, is left for TextBook to create.
  std::filesystem::create_directory(dir / "x");
  const std::string path = dir / "x/book.dnx";
  {
    TextBook book;
    ASSERT_TRUE(book.OpenProject(path, ModeCreate));
    EXPECT_EQ(book.ProjectKind, kProjectFile);
    EXPECT_EQ(test::ReadFileBytes(path).substr(0, 6), "Darnix");  // written at once
    for (const std::string text : {"first", "second"}) {
      auto content = Content(text, text + ".txt");
      ASSERT_TRUE(book.AddChapter(*content, std::nullopt, 0, ".txt"));
    }
    EXPECT_EQ(book.ChapterAt(0)->StoredName, "book\\001.txt");
    EXPECT_EQ(book.ChapterAt(1)->StoredName, "book\\002.txt");
    ASSERT_TRUE(book.SaveIndex());
    EXPECT_TRUE(book.CloseProject());
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "x/book/001.txt"), "first");
  EXPECT_EQ(test::ReadFileBytes(dir / "x/book/002.txt"), "second");
  EXPECT_EQ(TextBook::DetectProject(path), kProjectFile);

  TextBook book;
  // ModeZip is passed although this is a plain project file. The content decides, and OpenProject
  // clears the flag.
  ASSERT_TRUE(book.OpenProject(path, ModeLoad | ModeZip));
  EXPECT_EQ(book.ProjectKind, kProjectFile);
  EXPECT_FALSE(book.Mode & ModeZip);
  ASSERT_EQ(book.ChapterCount(), 2);
  EXPECT_EQ(book.ChapterAt(1)->Title, "second");
  EXPECT_EQ(ChapterText(book, 0), "first");
  EXPECT_EQ(ChapterText(book, 1), "second");
  EXPECT_EQ(book.OpenChapter(2), nullptr);
}

TEST(TextBookTest, OutsideChapterIsLoadedFromItsPath) {
  test::TempDir dir;
  const std::string path = dir / "book.dnx";
  // The literal is split because a hex escape takes as many hex digits as follow, so \xFEA would
  // be read as one value. The s suffix keeps the final zero byte, giving four bytes: the mark and
  // a UTF-16 A.
  test::WriteFileBytes(dir / "outside.txt", "\xFF\xFE" "A\0"s);
  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeCreate));
  struct Case {
    std::int8_t storage;
    std::uint8_t isOutside;
    std::string outsidePath;
    std::optional<std::string> text;
  };
  // Either kStoredOutside or a nonzero IsOutside is enough to select OutsidePath. Relative paths
  // lead to the file beside book.dnx with either separator, absolute ones work as they are, and a
  // missing file gives null.
  const Case cases[] = {
      {kStoredOutside, 0, ".\\outside.txt", "A\0"s},
      {kStoredOutside, 0, "outside.txt", "A\0"s},
      {kStoredInProject, 1, "./outside.txt", "A\0"s},
      {kStoredOutside, 0, dir / "outside.txt", "A\0"s},
      {kStoredOutside, 0, "missing.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    Chapter chapter;
    chapter.Storage = c.storage;
    chapter.IsOutside = c.isOutside;
    chapter.StoredName = "book\\001.txt";
    chapter.OutsidePath = c.outsidePath;
    // The list is replaced in memory, with no index written. No book\001.txt was ever stored, so a
    // load that used StoredName by mistake would find nothing.
    book.Chapters = {chapter};
    const std::unique_ptr<EncodedText> text = book.OpenChapter(0);
    ASSERT_EQ(text != nullptr, c.text.has_value()) << c.outsidePath;
    if (text) {
      EXPECT_EQ(text->View(), *c.text) << c.outsidePath;
    }
  }
}

// ---------------------------------------------------------------------------
// Settings

TEST(TextBookTest, SaveIndexTakesSettingsButKeepsTheCreateTime) {
  test::TempDir dir;
  const std::string path = dir / "book.zip";
  {
    ConversionSettings start;
    start.BookAuthor = "from the constructor";
    TextBook book(&start);
    EXPECT_EQ(book.Settings.BookAuthor, "from the constructor");
    ASSERT_TRUE(book.OpenProject(path, ModeCreate | ModeZip));
    // Set after opening and different from the 5000 in update, so the checks below can tell which
    // of the two times was kept.
    book.Settings.CreateTime = 1000;

    ConversionSettings update(path);
    update.BookTitle = "New title";
    update.BookAuthor = "Author";
    update.CreateTime = 5000;
    ASSERT_TRUE(book.SaveIndex(&update));
    EXPECT_EQ(book.Settings.CreateTime, 1000u);
    EXPECT_EQ(book.Settings.BookTitle, "New title");
    ASSERT_TRUE(book.CloseProject());
  }
  const std::string index = ZipEntry(path, "index.proj");
  // Must be an ASSERT: substr throws if its start lies beyond the end of a shorter index.
  ASSERT_GE(index.size(), 12u);
  // The create time follows the six magic bytes and the two version bytes, as four bytes with the
  // lowest first. 1000 is 0x3E8, hence E8 03 00 00; the 5000 from update would be 88 13 00 00.
  EXPECT_EQ(index.substr(8, 4), "\xE8\x03\x00\x00"s);  // 1000

  TextBook book;
  ASSERT_TRUE(book.OpenProject(path, ModeLoad));
  EXPECT_EQ(book.Settings.BookTitle, "New title");
  EXPECT_EQ(book.Settings.BookAuthor, "Author");
}

}  // namespace
}  // namespace velisto

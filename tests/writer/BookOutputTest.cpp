#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "support/Faults.h"
#include "support/TempDir.h"
#include "text/TextKind.h"
#include "writer/BookOutput.h"

namespace velisto {
namespace {

using test::TempDir;
using Files = std::map<std::string, std::string>;

// Every entry of an archive read back through libzip's CRC check, or every
// file of a folder.
Files Written(const std::string& path, bool archive) {
  Files files;
  if (!archive) {
    for (const auto& e : std::filesystem::directory_iterator(path))
      files[e.path().filename()] = test::ReadFileBytes(e.path());
    return files;
  }
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) return {{"<not an archive>", ""}};
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t info;
    zip_stat_index(zip, i, 0, &info);
    std::string bytes(info.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, i, 0);
    const zip_int64_t got = file ? zip_fread(file, bytes.data(), info.size) : -1;
    if (!file || zip_fclose(file) != 0 || got != static_cast<zip_int64_t>(info.size))
      bytes = "<unreadable>";
    files[zip_get_name(zip, i, 0)] = bytes;
  }
  zip_close(zip);
  return files;
}

// Text that compresses a little, so that compressing takes real work.
std::string Text(size_t size, unsigned seed) {
  std::string text;
  while (text.size() < size) {
    seed = seed * 1103515245 + 12345;
    text += static_cast<char>('a' + (seed >> 16) % 26);
    if ((seed >> 8) % 13 == 0) text += "\r\n";
  }
  text.resize(size);
  return text;
}

// Holds the helper at its first question until released; then answers `running`.
struct HeldRun {
  std::atomic<bool> released{false};
  std::atomic<bool> running{true};
  std::function<bool()> Ask() {
    return [this] {
      while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return running.load();
    };
  }
};

// Ten files of 100 KiB while the helper is held, so that the writer's thread
// compresses ahead once 256 KiB wait; then a file above the waiting limit,
// an empty one and one that replaces an earlier name.
Files WriteBook(const std::string& where, bool archive, bool helper) {
  HeldRun held;
  {
    BookOutput output(archive ? "" : where + "/", kKindAnsi, helper, held.Ask());
    if (archive) {
      EXPECT_TRUE(output.OpenArchive(where + "/book.zip"));
    }
    TextBuffer content;
    for (unsigned i = 0; i < 10; ++i) {
      content.Assign(Text(100 << 10, i));
      output.Emit("c" + std::to_string(i) + ".txt", content);
    }
    held.released = true;
    content.Assign(Text(BookOutput::kMaxWaitingBytes + 4096, 99));
    output.Emit("large.txt", content);
    content.Assign("");
    output.Emit("empty.txt", content);
    content.Assign("again");
    output.Emit("c3.txt", content);
    EXPECT_TRUE(output.Close());
  }
  return Written(archive ? where + "/book.zip" : where, archive);
}

TEST(BookOutputTest, AHelperWritesWhatTheWritersThreadAloneWrites) {
  for (bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archive" : "folder");
    TempDir alone, helped;
    const Files expected = WriteBook(alone.Path(), archive, false);
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(expected.at("c3.txt"), "again");
    EXPECT_EQ(expected.at("c9.txt"), Text(100 << 10, 9));
    EXPECT_EQ(WriteBook(helped.Path(), archive, true), expected);
  }
}

TEST(BookOutputTest, FilesStillWaitingWhenTheRunStopsAreDropped) {
  for (bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archive" : "folder");
    TempDir dir;
    HeldRun held;
    BookOutput output(archive ? "" : dir / "", kKindAnsi, true, held.Ask());
    if (archive) {
      ASSERT_TRUE(output.OpenArchive(dir / "book.zip"));
    }
    TextBuffer content;
    for (unsigned i = 0; i < 5; ++i) {
      content.Assign(Text(100 << 10, i));
      output.Emit("c" + std::to_string(i) + ".txt", content);
    }
    held.running = false;
    held.released = true;
    EXPECT_TRUE(output.Close()) << "an archive of what was written is still whole";
    const Files left = Written(archive ? dir / "book.zip" : dir.Path(), archive);
    EXPECT_EQ(left, Files{}) << (left.empty() ? "" : left.begin()->first);
  }
}

}  // namespace
}  // namespace velisto

namespace velisto {
namespace {

// A file of pieces is the pieces one after the other, with one byte-order
// mark: below and above what an archive deflates whole, loose or zipped,
// with a helper or without; a file still open when the run stops is not
// written, and a file that got no piece is empty.
TEST(BookOutputTest, AFileOfPiecesIsItsPiecesInOrderWhateverItsSize) {
  const std::size_t large = BookOutput::kMostHeldWhole + (1u << 20);
  for (const int kind : {kKindAnsi, kKindUtf16LeBom}) {
    for (const std::size_t size : {std::size_t{300} << 10, large}) {
      for (const bool archive : {false, true}) {
        for (const bool helper : {false, true}) {
          SCOPED_TRACE(testing::Message() << kind << " " << size << " " << archive << helper);
          TempDir dir;
          std::atomic<bool> running{true};
          std::string expected;
          {
            BookOutput output(archive ? "" : dir.Path() + "/", kind, helper,
                              [&running] { return running.load(); });
            if (archive) {
              ASSERT_TRUE(output.OpenArchive(dir / "book.zip"));
            }
            TextBuffer piece;
            for (unsigned i = 0; expected.size() < size; ++i) {
              piece.Assign(Text(100 << 10, i));
              expected += piece.Data();
              output.EmitPiece("merged.txt", piece);
            }
            output.EndPieces("merged.txt");
            output.EndPieces("none.txt");
            piece.Assign("cut off");
            output.EmitPiece("open.txt", piece);
            EXPECT_TRUE(output.Close());
          }
          const Files files = Written(archive ? dir / "book.zip" : dir.Path(), archive);
          ASSERT_EQ(files.size(), 2u) << "the file left open is not written";
          ASSERT_TRUE(files.count("merged.txt") && files.count("none.txt"));
          const std::string& merged = files.at("merged.txt");
          if (kind == kKindAnsi) {
            EXPECT_TRUE(merged == expected) << "the pieces in order";
            EXPECT_EQ(files.at("none.txt"), "");
          } else {
            ASSERT_EQ(merged.size(), 2 + 2 * expected.size());
            EXPECT_EQ(merged.substr(0, 4), std::string("\xFF\xFE", 2) + expected[0] + '\0');
            EXPECT_EQ(merged.find("\xFF\xFE", 2), std::string::npos) << "one byte-order mark";
            EXPECT_EQ(files.at("none.txt"), "\xFF\xFE");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velisto

namespace velisto {
namespace {

// A helper the system will not start: the writer's thread writes the files,
// the same files, and the refusal is counted.
TEST(BookOutputTest, AHelperTheSystemRefusesLeavesTheSameFilesToTheWritersThread) {
  for (bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archive" : "folder");
    TempDir alone, refused;
    const Files expected = WriteBook(alone.Path(), archive, false);
    const std::uint64_t before = RefusedThreadStarts().Count;
    {
      const test::ThreadRefusal refusal;
      EXPECT_EQ(WriteBook(refused.Path(), archive, true), expected);
    }
    EXPECT_EQ(RefusedThreadStarts().Count, before + 1);
  }
}

// Memory running out inside libzip's callbacks, as the archive is written
// at Close or an entry is added, fails the book as out of memory (not as an
// output that cannot be written), with a helper or without, and leaves no
// archive; the next book is written.
TEST(BookOutputTest, MemoryRunningOutInTheArchivesCallbacksFailsTheBookAsOutOfMemory) {
  const struct {
    ZipCallback callback;
    zip_source_cmd_t command;
  } cases[] = {
      {ZipCallback::Target, ZIP_SOURCE_BEGIN_WRITE},
      {ZipCallback::Target, ZIP_SOURCE_WRITE},
      {ZipCallback::SpoolPiece, ZIP_SOURCE_READ},
  };
  for (const auto& c : cases) {
    for (bool helper : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.command << (helper ? " helper" : " alone"));
      TempDir dir;
      {
        const test::ZipCallbackFault fault(c.callback, c.command);
        BookOutput output("", kKindAnsi, helper, [] { return true; });
        ASSERT_TRUE(output.OpenArchive(dir / "book.zip"));
        TextBuffer content;
        for (unsigned i = 0; i < 5; ++i) {
          content.Assign(Text(100 << 10, i));
          output.Emit("c" + std::to_string(i) + ".txt", content);
        }
        EXPECT_FALSE(output.Close());
        EXPECT_EQ(fault.TimesThrown(), 1);
        const std::optional<BookFailure> failure = output.Failure();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->Reason, kOutOfMemory);
        EXPECT_EQ(failure->Cause, FailureCause::Input) << "logged as memory, not as writing";
      }
      EXPECT_FALSE(std::filesystem::exists(dir / "book.zip"));
      EXPECT_EQ(WriteBook(dir.Path(), true, helper).size(), 12u);
    }
  }
}

TEST(BookOutputTest, ADirectoryInTheWayOfAFileFailsTheBookAndIsLeftAlone) {
  for (bool helper : {false, true}) {
    SCOPED_TRACE(helper ? "helper" : "alone");
    TempDir dir;
    std::filesystem::create_directories(dir / "Book/A.txt/inside");
    BookOutput output(dir / "Book/", kKindAnsi, helper, [] { return true; });
    TextBuffer content;
    content.Assign("a");
    output.Emit("A.txt", content);
    EXPECT_FALSE(output.Close());
    const std::optional<BookFailure> failure = output.Failure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Cause, FailureCause::Output);
    EXPECT_THAT(failure->Reason, ::testing::HasSubstr("A.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Book/A.txt/inside"));
  }
}

TEST(BookOutputTest, ADirectoryInTheWayOfTheArchiveGivesNoArchive) {
  TempDir dir;
  std::filesystem::create_directories(dir / "out.zip/inside");
  BookOutput output("", kKindAnsi, false, [] { return true; });
  // Refused when opened or, as the archive is written when closed, then.
  const auto written = [&] {
    if (!output.OpenArchive(dir / "out.zip")) return false;
    TextBuffer content;
    content.Assign("a");
    output.Emit("A.txt", content);
    return output.Close();
  };
  EXPECT_FALSE(written());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out.zip/inside"));
}

TEST(BookOutputTest, ALooseFileReplacesASymlinkInsteadOfWritingThroughIt) {
  TempDir dir;
  test::WriteFileBytes(dir / "elsewhere.txt", "keep");
  std::filesystem::create_directories(dir / "Book");
  std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "Book/A.txt");
  {
    BookOutput output(dir / "Book/", kKindAnsi, false, [] { return true; });
    TextBuffer content;
    content.Assign("a");
    output.Emit("A.txt", content);
    EXPECT_TRUE(output.Close());
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "elsewhere.txt"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "Book/A.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "Book/A.txt"), "a");
}

}  // namespace
}  // namespace velisto

namespace velisto {
namespace {

// Every way a book hands its files on, in one book large enough to start
// the pool: chapters whose text the output encodes (some large, some
// empty) or prepares, entries made on the pool, stored and given entries, a merged file
// held whole and one too large to hold, in either encoding.
void WriteEveryKindOfFile(BookOutput& output) {
  for (unsigned i = 0; i < 120; ++i) {
    auto text = std::make_unique<TextBuffer>();
    text->Assign(i % 17 == 0 ? "" : Text((i % 5 + 1) * (7 << 10), i));
    output.Emit("c" + std::to_string(i) + ".txt", std::move(text));
    if (i % 10 == 0)
      output.EmitMade(
          "made" + std::to_string(i) + ".xhtml", [i] { return "<p>" + Text(30000, i) + "</p>"; },
          30007);
    if (i % 25 == 0) output.EmitEntry("stored" + std::to_string(i), Text(5000, 1000 + i), true);
    if (i == 60) output.EmitEntry("given.css", Text(3000, 77), false);
    // Texts prepared on the pool, two of them to nothing (no file).
    if (i % 30 == 7)
      output.EmitPrepared(
          "prepared" + std::to_string(i) + ".txt",
          [i]() -> std::unique_ptr<TextBuffer> {
            if (i % 60 == 7) return nullptr;
            auto prepared = std::make_unique<TextBuffer>();
            prepared->Assign(Text(20000, 500 + i));
            return prepared;
          },
          20000);
  }
  TextBuffer piece;
  for (unsigned i = 0; i < 8; ++i) {
    piece.Assign(Text(100 << 10, 200 + i));
    output.EmitPiece("merged.txt", piece);
  }
  output.EndPieces("merged.txt");
  for (std::size_t size = 0; size <= BookOutput::kMostHeldWhole; size += 256 << 10) {
    piece.Assign(Text(256 << 10, static_cast<unsigned>(size >> 10)));
    output.EmitPiece("streamed.txt", piece);
  }
  output.EndPieces("streamed.txt");
  piece.Assign("the last");
  output.Emit("last.txt", piece);
}

// However many threads make the files ready and write them, the archive is
// the very bytes one thread writes, and a folder the same files.
TEST(BookOutputTest, APoolOfAnySizeWritesTheBytesOneThreadWrites) {
  for (const int kind : {kKindAnsi, kKindUtf16LeBom}) {
    for (const bool archive : {true, false}) {
      SCOPED_TRACE(testing::Message() << kind << (archive ? " archive" : " folder"));
      std::string alone;
      Files aloneFiles;
      for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        TempDir dir;
        {
          BookOutput output(archive ? "" : dir / "", kind, threads, [] { return true; });
          if (archive) {
            ASSERT_TRUE(output.OpenArchive(dir / "book.zip"));
          }
          output.SetEntryTime(1700000000);
          WriteEveryKindOfFile(output);
          ASSERT_TRUE(output.Close());
        }
        const Files files = Written(archive ? dir / "book.zip" : dir.Path(), archive);
        if (threads == 1) {
          ASSERT_EQ(files.size(), 143u);
          aloneFiles = files;
          if (archive) alone = test::ReadFileBytes(dir / "book.zip");
          continue;
        }
        EXPECT_TRUE(files == aloneFiles);
        if (archive) {
          EXPECT_TRUE(test::ReadFileBytes(dir / "book.zip") == alone) << "byte for byte";
        }
      }
    }
  }
}

// The pool's first failure fails the book and writes no archive, however
// many threads were making files ready when it came.
TEST(BookOutputTest, AFailureOnThePoolLeavesNoArchive) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    {
      BookOutput output("", kKindAnsi, threads, [] { return true; });
      ASSERT_TRUE(output.OpenArchive(dir / "book.zip"));
      for (unsigned i = 0; i < 60; ++i) {
        if (i == 40)
          output.EmitMade(
              "bad.xhtml", []() -> std::string { throw std::runtime_error("no document"); }, 10);
        auto text = std::make_unique<TextBuffer>();
        text->Assign(Text(20 << 10, i));
        output.Emit("c" + std::to_string(i) + ".txt", std::move(text));
      }
      EXPECT_FALSE(output.Close());
      const std::optional<BookFailure> failure = output.Failure();
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->Reason, "no document");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "book.zip") &&
                 std::filesystem::file_size(dir / "book.zip") > 0);
  }
}

}  // namespace
}  // namespace velisto

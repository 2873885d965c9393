// velisto-convert run over UMD books, with the TXT output checked byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Charsets.h"
#include "support/CodePageText.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::ProgramResult;
using test::TempDir;
using test::UmdSource;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// An output file: its name in UTF-8 and its bytes.
using File = std::pair<std::string, std::string>;
using Files = std::vector<File>;

// "\n" ends a paragraph in the source and becomes CR LF in the output.
std::string WithCrLf(std::string_view text) {
  // Each "\n" grows by one byte, so "a\n" (2 bytes) becomes "a\r\n" (3). Other bytes, a "\r" among
  // them, pass unchanged, so sources must not hold CR LF already.
  std::string out;
  for (char c : text) c == '\n' ? out += "\r\n" : out += c;
  return out;
}
// The test:: qualifier matters: a plain Gbk here would find this function itself and recurse. Line
// ends are widened before encoding.
std::string Gbk(std::string_view utf8) { return test::Gbk(WithCrLf(utf8)); }
std::string Big5(std::string_view utf8) {
  return EncodeFromUtf16(DecodeToUtf16(WithCrLf(utf8), kCodePageUtf8), kCodePageBig5);
}
// FF FE is the little-endian byte order mark. It stands once, at the head of the file.
std::string Unicode(std::string_view utf8) { return "\xFF\xFE" + test::Utf16Le(WithCrLf(utf8)); }

struct Poem {
  const char* title;
  const char* text;    // as the book stores it
  const char* output;  // as the default settings write it: simplified characters
};
// Rows are in chapter order, and the tests address them by index. The last one is where text and
// output differ: the book stores 為後來 and the default settings write 为后来.
const Poem kPoems[] = {
    {"静夜思", "床前明月光\n疑是地上霜\n", "床前明月光\n疑是地上霜\n"},
    {"春晓", "春眠不觉晓\n", "春眠不觉晓\n"},
    {"后来", "為後來 abc\n", "为后来 abc\n"},
};

// Chapter i of the book is kPoems[i], which lets expectations be built from the same table. The
// book's title turns up in output names such as 诗选_001.txt.
UmdSource Poems() {
  UmdSource source;
  source.Title = "诗选";
  for (const Poem& poem : kPoems) source.Chapters.push_back({poem.title, poem.text});
  return source;
}

// One GBK file per chapter, under the given names.
Files GbkPerChapter(const std::vector<std::string>& names) {
  Files files;
  // names[i] is paired with chapter i, so names go in book order and there can be no more of them
  // than rows in kPoems.
  for (size_t i = 0; i < names.size(); ++i) files.emplace_back(names[i], Gbk(kPoems[i].output));
  return files;
}

// The merged blocks of chapters [from, to), as GBK.
std::string MergedGbk(size_t from, size_t to) {
  std::string out;
  // A block is the title, a line break, the text and one more line break. As the text already ends
  // in CR LF, a blank line closes the block: chapter 2 gives "后来\r\n为后来 abc\r\n\r\n".
  for (size_t i = from; i < to; ++i)
    out += Gbk(kPoems[i].title) + "\r\n" + Gbk(kPoems[i].output) + "\r\n";
  return out;
}

// Entries of a ZIP archive in their stored order, names as stored.
Files ZipEntries(const std::string& path) {
  Files entries;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  // An archive that does not open is recorded as a failure and yields an empty list, so the caller
  // goes on to its own comparison instead of using a null handle.
  if (!zip) {
    ADD_FAILURE() << path << ": libzip error " << error;
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::string bytes;
    zip_file_t* file = nullptr;
    // The size has to be known before the buffer is made, so stat runs first. The && leaves file
    // null when stat fails, and zip_fclose is reached only with an open entry.
    if (zip_stat_index(zip, index, 0, &stat) == 0 && (file = zip_fopen_index(zip, index, 0))) {
      bytes.resize(stat.size);
      // zip_fread returns the bytes read, or -1 on error. Comparing as signed numbers catches both
      // a short read and a failed one.
      if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        ADD_FAILURE() << "short read of entry " << i;
      zip_fclose(file);
    } else {
      ADD_FAILURE() << "cannot read entry " << i;
    }
    // ZIP_FL_ENC_RAW hands back the name bytes without conversion, so comparing them with UTF-8
    // literals also checks how the archive encodes names. An unreadable entry is still listed,
    // which keeps the later ones in position.
    entries.emplace_back(zip_get_name(zip, index, ZIP_FL_ENC_RAW), bytes);
  }
  // Closes the archive without writing anything back.
  zip_discard(zip);
  return entries;
}

// The files of a folder, by name.
Files FolderFiles(const std::string& path) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    files.emplace_back(entry.path().filename().string(), test::ReadFileBytes(entry.path()));
  // Directory iteration has no fixed order. Pairs compare by name first, so this sorts by the
  // UTF-8 bytes of the names.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> Listing(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Converts source, a file of dir, into dir/out.
ProgramResult Convert(const TempDir& dir, std::vector<std::string> args,
                      const std::string& source) {
  // The result reads -o out, the settings, then the source. Both names are relative and resolve
  // because the program runs in dir. args is a copy, so a test can pass the same table row again.
  args.insert(args.begin(), {"-o", "out"});
  args.push_back(source);
  return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path());
}

TEST(ConvertEndToEndTest, SettingsShapeTheTxtFilesOfABook) {
  const std::vector<std::string> byTitle = {"静夜思.txt", "春晓.txt", "后来.txt"};
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // in the save folder: an archive, or a folder when it has no ".zip"
    // By UTF-8 bytes 后 (E5) comes before 春 (E6) and 静 (E9), which is why the folder row lists its
    // files in another order than the archive rows.
    Files files;         // in archive order; a folder's sorted by name
  } cases[] = {
      {"default: one GBK file per chapter, named by title, in a ZIP",
       {},
       "book.umd.zip",
       GbkPerChapter(byTitle)},
      {"loose files in a folder named after the source",
       {"--set", "TextCompress=1"},
       "book",
       {{"后来.txt", Gbk(kPoems[2].output)},
        {"春晓.txt", Gbk(kPoems[1].output)},
        {"静夜思.txt", Gbk(kPoems[0].output)}}},
      {"UNICODE",
       {"--set", "TextFormat=1"},
       "book.umd.zip",
       {{"静夜思.txt", Unicode(kPoems[0].output)},
        {"春晓.txt", Unicode(kPoems[1].output)},
        {"后来.txt", Unicode(kPoems[2].output)}}},
      {"number and title",
       {"--set", "TextNameWay=1"},
       "book.umd.zip",
       GbkPerChapter({"001_静夜思.txt", "002_春晓.txt", "003_后来.txt"})},
      {"number only",
       {"--set", "TextNameWay=2"},
       "book.umd.zip",
       GbkPerChapter({"第001篇.txt", "第002篇.txt", "第003篇.txt"})},
      {"book file name and number",
       {"--set", "TextNameWay=3"},
       "book.umd.zip",
       GbkPerChapter({"诗选_001.txt", "诗选_002.txt", "诗选_003.txt"})},
      {"merged two chapters a file",
       {"--set", "TextMerge=1", "--set", "TextMergeChapter=2"},
       "book.umd.zip",
       {{"诗选001.txt", MergedGbk(0, 2)}, {"诗选002.txt", MergedGbk(2, 3)}}},
      {"all in one", {"--set", "TextMerge=3"}, "book.umd.zip", {{"诗选.txt", MergedGbk(0, 3)}}},
      {"Big5 with traditional characters",
       {"--set", "CodePageOut=big5"},
       "book.umd.zip",
       {{"靜夜思.txt", Big5("床前明月光\n疑是地上霜\n")},
        {"春曉.txt", Big5("春眠不覺曉\n")},
        {"後來.txt", Big5("為後來 abc\n")}}},
      {"HTML and fix switches reach the book",
       {"--set", "FixText=0", "--set", "Htm2Txt=0", "--set", "CodePageOut=traditional"},
       "book.umd.zip",
       // OpenCC's standard traditional forms (Taiwan's write 床).
       {{"靜夜思.txt", Gbk("牀前明月光\n疑是地上霜\n")},
        {"春曉.txt", Gbk("春眠不覺曉\n")},
        {"後來.txt", Gbk("為後來 abc\n")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row: a second conversion into the same "out" would find its name taken
    // and get a "_1" name.
    TempDir run;
    test::WriteFileBytes(run / "book.umd", test::WriteUmd(Poems()));
    const ProgramResult r = Convert(run, c.args, "book.umd");
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    // Exactly one item may appear in the save folder, so a stray file beside the output fails the
    // row too.
    EXPECT_THAT(Listing(run / "out"), ElementsAre(c.output));
    const std::string output = run / ("out/" + c.output);
    const bool zipped = c.output.ends_with(".zip");
    // Both sides are ordered lists: for an archive this checks names, bytes and the stored order
    // of the entries together.
    EXPECT_EQ(zipped ? ZipEntries(output) : FolderFiles(output), c.files);
  }
}

TEST(ConvertEndToEndTest, TakenNamesAndExtensionCaseNameTheOutput) {
  const std::vector<std::string> chapterFiles = {"静夜思.txt", "春晓.txt", "后来.txt"};
  const struct {
    std::string source;
    std::vector<std::string> args;
    int runs;
    // Listing sorts by bytes and '.' (2E) is below '_' (5F), so "book.umd.zip" precedes
    // "book_1.umd.zip".
    std::vector<std::string> outputs;  // sorted
  } cases[] = {
      {"book.umd", {}, 2, {"book.umd.zip", "book_1.umd.zip"}},
      {"Book.UMD", {}, 1, {"Book.UMD.zip"}},
      {"book.umd", {"--set", "TextCompress=1"}, 2, {"book", "book_1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " x" + std::to_string(c.runs));
    TempDir run;
    test::WriteFileBytes(run / c.source, test::WriteUmd(Poems()));
    // The runs share one folder on purpose: the second meets the first one's output and has to
    // pick the next free name.
    for (int i = 0; i < c.runs; ++i) EXPECT_EQ(Convert(run, c.args, c.source).ExitCode, 0);

    EXPECT_EQ(Listing(run / "out"), c.outputs);
    for (const std::string& output : c.outputs) {
      const std::string path = run / ("out/" + output);
      if (output.ends_with(".zip")) {
        std::vector<std::string> names;
        for (const File& entry : ZipEntries(path)) names.push_back(entry.first);
        EXPECT_EQ(names, chapterFiles) << output;
      } else {
        // Listing returns names in byte order while chapterFiles is in book order, so only the set
        // of names is compared here. The archive branch above checks the order as well.
        EXPECT_THAT(Listing(path), UnorderedElementsAreArray(chapterFiles)) << output;
      }
    }
  }
}

// Every file below folder with its bytes, paths relative to folder; an
// archive by its entries (their times differ from run to run).
Files Tree(const std::string& folder) {
  Files files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(e.path(), folder).string();
    if (e.is_directory()) {
      // A folder has no bytes, so it gets a marker row. It counts towards the size of the list,
      // and a folder present on one side only makes two trees differ.
      files.emplace_back(name, "<folder>");
    } else if (name.ends_with(".zip")) {
      // An entry appears as "book.umd.zip:春晓.txt". The archive itself adds no row, unlike a
      // folder.
      for (const File& entry : ZipEntries(e.path()))
        files.emplace_back(name + ":" + entry.first, entry.second);
    } else {
      files.emplace_back(name, test::ReadFileBytes(e.path()));
    }
  }
  // Makes two trees comparable with ==, whatever order the iterator took. The order of entries
  // inside an archive no longer counts after this.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ConvertEndToEndTest, SeveralJobsGiveTheSameLogAndOutputAsOne) {
  TempDir dir;
  std::vector<std::string> books;
  // The three books share the name book.umd and go to one output folder, so their output names
  // collide and the numbering must not depend on which job finishes first.
  for (const char* folder : {"a", "b", "c"}) {
    std::filesystem::create_directories(dir / folder);
    test::WriteFileBytes(dir / folder + "/book.umd", test::WriteUmd(Poems()));
    test::WriteFileBytes(dir / folder + "/notes.txt", "not a book");
    // Books and text files alternate on the command line, so refused files fall between
    // conversions in the log.
    books.insert(books.end(),
                 {std::string(folder) + "/book.umd", std::string(folder) + "/notes.txt"});
  }
  for (const char* output : {"TextCompress=0", "TextCompress=1"}) {
    SCOPED_TRACE(output);
    std::vector<ProgramResult> results;
    // The option's three spellings: "--jobs 1", "-j2", "--jobs=4".
    for (const char* jobs : {"1", "2", "4"}) {
      // Each job count writes to its own folder, out1, out2 or out4, so no run sees names taken by
      // another.
      std::vector<std::string> args = {"-o", std::string("out") + jobs, "--set", output};
      if (jobs[0] == '1')
        args.insert(args.end(), {"--jobs", jobs});
      else
        args.push_back((jobs[0] == '2' ? "-j" : "--jobs=") + std::string(jobs));
      args.insert(args.end(), books.begin(), books.end());
      results.push_back(test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path()));
      EXPECT_EQ(results.back().ExitCode, 1) << "three files are no books";
    }
    const Files one = Tree(dir / "out1");
    // Three books of three chapters give 9 archive entries. As loose files each book adds its
    // folder row: 3 * (1 + 3) = 12.
    EXPECT_EQ(one.size(), output == std::string("TextCompress=0") ? 9u : 12u);
    for (size_t i = 1; i < results.size(); ++i) {
      EXPECT_EQ(results[i].Out, results[0].Out);
      // results[1] came from two jobs and results[2] from four, hence the folder names. A plain ==
      // keeps whole file contents out of the failure message.
      EXPECT_TRUE(Tree(dir / ("out" + std::string(i == 1 ? "2" : "4"))) == one)
          << "the same names and bytes as one job gives";
    }
    // The next setting writes to the same folders. Files left here would change its output names
    // and the counts.
    std::filesystem::remove_all(dir / "out1");
    std::filesystem::remove_all(dir / "out2");
    std::filesystem::remove_all(dir / "out4");
  }
}

// One book and two jobs: the book's files are written on a helper thread.
TEST(ConvertEndToEndTest, OneBookOnSpareProcessorsGivesWhatOneJobGives) {
  TempDir dir;
  UmdSource source = Poems();
  source.Chapters.clear();
  for (int c = 0; c < 300; ++c) {
    std::string text;
    // Line numbers run on through the book: chapter 2 starts at 80 and the last line is 299 * 40 +
    // 39 = 11999. No two lines are equal, so text landing in the wrong chapter or place shows up.
    for (int line = 0; line < 40; ++line)
      text += "第" + std::to_string(c * 40 + line) + "行 春眠不觉晓，處處聞啼鳥。\n";
    source.Chapters.push_back({"章" + std::to_string(c), text});
  }
  test::WriteFileBytes(dir / "long.umd", test::WriteUmd(source));
  for (const char* output : {"TextCompress=0", "TextCompress=1", "TextFormat=1"}) {
    SCOPED_TRACE(output);
    for (const char* jobs : {"1", "2"}) {
      const ProgramResult r = test::RunProgram(
          VELISTO_CONVERT_BIN,
          {"-o", std::string("out") + jobs, "-j", jobs, "--set", output, "long.umd"}, dir.Path());
      EXPECT_EQ(r.ExitCode, 0) << r.Err;
    }
    const Files one = Tree(dir / "out1");
    // Loose files add one row for the book's folder. The other two settings write an archive,
    // which has rows for its 300 entries only.
    EXPECT_EQ(one.size(), output == std::string("TextCompress=1") ? 301u : 300u)
        << "300 chapters (in the book's folder)";
    EXPECT_TRUE(Tree(dir / "out2") == one) << "the same names and bytes as one job gives";
    std::filesystem::remove_all(dir / "out1");
    std::filesystem::remove_all(dir / "out2");
  }
}

TEST(ConvertEndToEndTest, BookWithoutChaptersGivesAnEmptyArchive) {
  TempDir dir;
  UmdSource empty = Poems();
  empty.Chapters.clear();
  test::WriteFileBytes(dir / "empty.umd", test::WriteUmd(empty));

  const ProgramResult r = Convert(dir, {}, "empty.umd");
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  // Stops the test here if the archive is absent or named otherwise, since the lines below open it
  // by this name.
  ASSERT_THAT(Listing(dir / "out"), ElementsAre("empty.umd.zip"));
  int error = 0;
  // ZIP_CHECKCONS adds libzip's stricter consistency checks on opening, so the file must be a
  // well-formed archive even with no entries.
  zip_t* zip = zip_open((dir / "out/empty.umd.zip").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(zip, nullptr) << "libzip error " << error;
  EXPECT_EQ(zip_get_num_entries(zip, 0), 0);
  zip_discard(zip);
}

}  // namespace
}  // namespace velisto

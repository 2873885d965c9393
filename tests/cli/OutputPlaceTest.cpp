// Where velisto-convert puts a book: under a name nothing else has, claimed
// in one step, never through a symlink, and only once the book is whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Charsets.h"
#include "platform/Staging.h"
#include "platform/ZipArchive.h"
#include "support/CodePageText.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

namespace fs = std::filesystem;
using test::ProgramOptions;
using test::ProgramResult;
using test::RunningProgram;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

using test::Files;
using test::FilesIn;
using test::ZipFiles;

// Runs the converter as a child process on small generated books, then checks which names stand in
// the save folder and whether each output holds its whole book. The fixture gives each test its
// own temporary folder with a source book in it. A test first blocks, fills or shares the save
// folder or narrows its rights, then converts and compares the listing and the contents. Poems
// builds the sources: two poems, plus, when more is above zero, that many padding chapters and a
// last chapter holding the title, by which otherwise equal books are told apart.
test::UmdSource Poems(const std::string& title, int more = 0) {
  test::UmdSource source;
  source.Title = title;
  source.Chapters = {{"静夜思", "床前明月光\n"}, {"春晓", "春眠不觉晓\n"}};
  // More chapters, and one that tells the book apart by its title.
  for (int i = 0; i < more; ++i)
    source.Chapters.push_back({"诗" + std::to_string(i), std::string(300, 'x') + "\n"});
  // Two poems, more padding chapters and this one: more = 1 gives 4 chapters, more = 300 gives
  // 303.
  if (more > 0) source.Chapters.push_back({"书名", title + "\n"});
  return source;
}

// The order is whatever the file system gives, so callers count, search or match without regard to
// order. Names with a leading dot are listed too, so staging left behind shows up in the counts.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

// What Poems without extra chapters gives as loose files or as archive entries: one file per
// chapter, the text in GBK and each \n turned into \r\n.
const Files kPoems = {{"静夜思.txt", test::Gbk("床前明月光\r\n")},
                      {"春晓.txt", test::Gbk("春眠不觉晓\r\n")}};

// Each test gets a new fixture object, and with it a fresh folder and fresh options, so rights or
// files changed by one test do not reach the next.
class OutputPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "out");
    // Keeps the program's temporary files inside the test's folder, where a test can take away the
    // right to write. The slash binds tighter than the plus, so the path is joined first.
    options.Environment = {"TMPDIR=" + dir / "tmp"};
    test::WriteFileBytes(dir / "book.umd", test::WriteUmd(Poems("诗")));
  }
  // Relative names in args, such as out and book.umd, are meant from the fixture's folder. The
  // options are read at the call, so a test must set AsUser before it.
  ProgramResult Convert(std::vector<std::string> args) {
    return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path(), options);
  }
  TempDir dir;
  ProgramOptions options;
};

// Whatever has the book's name, even a dangling symlink or an archive its
// user may not read, is somebody's: the book takes the next name and leaves
// it as it was. Run as a user, for whom rights count.
TEST_F(OutputPlaceTest, ANameAnythingHasIsTaken) {
  test::WriteFileBytes(dir / "elsewhere.txt", "keep");
  // The run as a user needs these open to everyone; otherwise it would fail for want of rights and
  // tell nothing about taken names.
  for (const std::string& path : {dir.Path(), dir / "tmp", dir / "book.umd"})
    fs::permissions(path, fs::perms::all);
  options.AsUser = true;
  // Loose asks for a folder of text files instead of an archive. Block gets the full path of the
  // name the book would take first and puts the obstacle there.
  struct Case {
    const char* Name;
    bool Loose;
    std::function<void(const std::string& place)> Block;
  };
  const Case cases[] = {
      {"file in the folder's place", true,
       [](const std::string& p) { test::WriteFileBytes(p, "mine"); }},
      {"dangling symlink in the folder's place", true,
       [](const std::string& p) { fs::create_symlink("/nonexistent/x", p); }},
      {"symlink to a file in the folder's place", true,
       [&](const std::string& p) { fs::create_symlink(dir / "elsewhere.txt", p); }},
      {"folder in the archive's place", false,
       [](const std::string& p) { fs::create_directories(p + "/inside"); }},
      {"archive nobody may read", false,
       [](const std::string& p) {
         test::WriteFileBytes(p, "old archive");
         // Mode 0200 lets the owner write and nobody read, so the program can learn that the name
         // exists but not look inside.
         chmod(p.c_str(), 0200);
       }},
      {"dangling symlink in the archive's place", false,
       [](const std::string& p) { fs::create_symlink("/nonexistent/x", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A folder for each case keeps the obstacle and the expected _1 name the same every time and
    // makes the count below exact.
    const std::string out = dir / ("out-" + std::string(c.Name));
    fs::create_directories(out);
    fs::permissions(out, fs::perms::all);
    // The folder is named after the book without its extension, the archive keeps .umd before
    // .zip. The number goes right after the stem in both: book_1 and book_1.umd.zip.
    const std::string first = out + (c.Loose ? "/book" : "/book.umd.zip");
    c.Block(first);
    std::vector<std::string> args = {"-o", out, "book.umd"};
    if (c.Loose) args.insert(args.begin(), {"--set", "TextCompress=1"});
    const ProgramResult r = Convert(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_EQ(c.Loose ? FilesIn(out + "/book_1") : ZipFiles(out + "/book_1.umd.zip"), kPoems);
    // The obstacle and the new output. Staging left behind would make it three.
    EXPECT_EQ(Names(out).size(), 2u);
    // symlink_status looks at the link itself. A plain exists would follow a dangling link and
    // report that nothing is there.
    EXPECT_TRUE(fs::exists(fs::symlink_status(first))) << "left as it was";
  }
  // One case links to this file, so writing through the link would have changed it.
  EXPECT_EQ(test::ReadFileBytes(dir / "elsewhere.txt"), "keep");
}

// With book ... book_99 taken, by archives, folders and symlinks alike, the
// numbering goes on: nothing is replaced, filled or written through.
TEST_F(OutputPlaceTest, WithTheFirstHundredNamesTakenTheNumberingGoesOn) {
  for (bool loose : {true, false}) {
    SCOPED_TRACE(loose ? "folder" : "zip");
    // A fresh folder for each pass, so the names of the folder pass are not in the way of the zip
    // pass. The fixture's folder only supplies the book.
    TempDir run;
    const std::string out = run / "out";
    const std::string suffix = loose ? "" : ".umd.zip";
    fs::create_directories(out);
    // k = 0 gives the bare name and k = 98 gives book_98, 99 names in all. The symlink made below
    // takes book_99 as the hundredth.
    for (int k = 0; k < 99; ++k) {
      const std::string name = out + "/book" + (k ? "_" + std::to_string(k) : "") + suffix;
      if (loose)
        fs::create_directories(name);
      else
        test::WriteFileBytes(name, "old");
    }
    fs::create_directories(run / "target");
    test::WriteFileBytes(run / "target/静夜思.txt", "the target's own");
    // The link points at the same kind of thing as the output: at a folder, which a careless run
    // would fill, or at a file, which it would overwrite.
    fs::create_symlink(loose ? run / "target" : run / "target/静夜思.txt",
                       out + "/book_99" + suffix);

    std::vector<std::string> args = {"-o", out, dir / "book.umd"};
    if (loose) args.insert(args.begin(), {"--set", "TextCompress=1"});
    const ProgramResult r = Convert(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    // Comparing the whole folder catches an added file as well as a changed one.
    EXPECT_EQ(FilesIn(run / "target"), (Files{{"静夜思.txt", "the target's own"}}));
    EXPECT_TRUE(fs::is_symlink(out + "/book_99" + suffix));
    const std::string placed = out + "/book_100" + suffix;
    EXPECT_EQ(loose ? FilesIn(placed) : ZipFiles(placed), kPoems);
    // The 100 names taken beforehand and the one new output.
    EXPECT_EQ(Names(out).size(), 101u);
    if (!loose) {
      EXPECT_EQ(test::ReadFileBytes(out + "/book_98" + suffix), "old");
    }
  }
}

// 120 books of one name from 120 folders, listed with --from into one save
// folder at four at a time: 120 outputs, each its own book.
TEST_F(OutputPlaceTest, SameNamedBooksFromManyFoldersAllKeepTheirOutput) {
  constexpr int kBooks = 120;
  std::string list;
  for (int i = 0; i < kBooks; ++i) {
    const std::string folder = dir / ("lib/" + std::to_string(i));
    fs::create_directories(folder);
    // The one extra chapter brings the title chapter with it, so every archive can be traced to
    // its book.
    test::WriteFileBytes(folder + "/book.umd", test::WriteUmd(Poems("书" + std::to_string(i), 1)));
    list += folder + "/book.umd\n";
  }
  test::WriteFileBytes(dir / "list.txt", list);
  const ProgramResult r = Convert({"-j", "4", "--from", "list.txt", "-o", "out"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  const std::vector<std::string> names = Names(dir / "out");
  ASSERT_EQ(names.size(), static_cast<size_t>(kBooks));
  std::set<std::string> books;
  for (const std::string& name : names)
    books.insert(ZipFiles(dir / ("out/" + name)).at("书名.txt"));
  // A set drops repeats, so 120 different titles from 120 archives mean that no book came out
  // twice in place of another.
  EXPECT_EQ(books.size(), static_cast<size_t>(kBooks)) << "every book once, none replaced";
  // The first book takes the bare name, so with no number skipped the 120th ends in _119.
  EXPECT_TRUE(fs::exists(dir / "out/book_119.umd.zip"));
}

// Numbers past 99 take more room: a name already at the file system's limit
// is cut by a character more, never made too long to be written.
TEST_F(OutputPlaceTest, NumbersPastNinetyNineStillFitTheNameLimit) {
  // 81 characters of three UTF-8 bytes each. With .umd.zip that makes 251 bytes, 4 short of 255,
  // and _100 alone takes 4.
  std::string stem;
  for (int i = 0; i < 81; ++i) stem += "长";  // 243 bytes
  fs::copy_file(dir / "book.umd", dir / (stem + ".umd"));
  const std::string out = dir / "out";
  fs::create_directories(out);
  ASSERT_EQ(Convert({"-o", "out", stem + ".umd"}).ExitCode, 0);
  // The first run shows what name the program gives this stem. The taken names are built from it,
  // so the test need not know how a long name is shortened.
  const std::vector<std::string> first = Names(out);
  ASSERT_EQ(first.size(), 1u);
  for (int k = 1; k <= 99; ++k) {
    std::string name = first[0];
    // The number goes in front of the eight bytes of .umd.zip, where the program puts it too.
    name.insert(name.size() - std::string(".umd.zip").size(), "_" + std::to_string(k));
    test::WriteFileBytes(out + "/" + name, "old");
  }
  const ProgramResult r = Convert({"-o", "out", stem + ".umd"});
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  const std::vector<std::string> names = Names(out);
  // The first output, the 99 files made here and the second output.
  ASSERT_EQ(names.size(), 101u);
  std::vector<std::string> numbered;
  // Searched by its ending only, because the stem in front of _100 may be shorter than the one in
  // first[0].
  for (const std::string& name : names)
    if (name.find("_100.umd.zip") != std::string::npos) numbered.push_back(name);
  ASSERT_EQ(numbered.size(), 1u);
  // size() counts bytes, and so does the file system's limit of 255 for one name.
  EXPECT_LE(numbered[0].size(), 255u);
  EXPECT_EQ(ZipFiles(out + "/" + numbered[0]), kPoems);
}

// Two batches into one folder at the same time: every book of both is kept
// whole, each under a name of its own.
TEST_F(OutputPlaceTest, RunsAtTheSameTimeIntoOneFolderKeepEveryBook) {
  // Books of some hundred chapters, so that the two runs overlap for long.
  constexpr int kBooks = 30;
  std::vector<std::string> books;
  for (int i = 0; i < kBooks; ++i) {
    books.push_back("b" + std::to_string(i % 10) + ".umd");  // titles repeat within a batch too
    // Thirty arguments name only ten files, b0 to b9, three times each, so each file is written on
    // the first round only. Each has 303 chapters.
    if (i < 10)
      test::WriteFileBytes(dir / books.back(),
                           test::WriteUmd(Poems("诗" + std::to_string(i), 300)));
  }
  for (bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "folder" : "zip");
    TempDir run;
    std::vector<std::string> args = {"-o", run / "out"};
    if (loose) args.insert(args.end(), {"--set", "TextCompress=1"});
    for (const std::string& book : books) args.push_back(dir / book);
    // A run on its own gives the counts to measure against: each of the ten titles three times.
    const ProgramResult single = test::RunProgram(VELISTO_CONVERT_BIN, args, run.Path(), options);
    ASSERT_EQ(single.ExitCode, 0) << single.Err;
    std::map<std::string, int> expected;  // a book's title chapter -> how many times
    for (const std::string& name : Names(run / "out"))
      ++expected[loose ? FilesIn(run / ("out/" + name)).at("书名.txt")
                       : ZipFiles(run / ("out/" + name)).at("书名.txt")];
    ASSERT_EQ(Names(run / "out").size(), static_cast<size_t>(kBooks));

    // args[1] is the value after -o. The new folder does not exist yet, so both runs may come to
    // create it at once.
    args[1] = run / "together";
    // Both programs must be started before either is waited for, or they would run one after the
    // other and never compete for a name.
    RunningProgram first(VELISTO_CONVERT_BIN, args, run.Path(), options);
    RunningProgram second(VELISTO_CONVERT_BIN, args, run.Path(), options);
    EXPECT_EQ(first.Wait().ExitCode, 0);
    EXPECT_EQ(second.Wait().ExitCode, 0);
    std::map<std::string, int> together;
    for (const std::string& name : Names(run / "together")) {
      ASSERT_EQ(name.find(".velisto-"), std::string::npos) << "staging left: " << name;
      const Files files =
          loose ? FilesIn(run / ("together/" + name)) : ZipFiles(run / ("together/" + name));
      // Two poems, 300 padding chapters and the title chapter. Fewer would mean a book placed
      // before it was finished, more would mean two books in one folder.
      ASSERT_EQ(files.size(), 303u) << name << " is not whole";
      ++together[files.at("书名.txt")];
    }
    // Two batches double each count, here from 3 to 6, which makes 60 outputs in all.
    for (auto& [content, count] : expected) count *= 2;
    EXPECT_EQ(together, expected) << "each book twice, none lost";
  }
}

// The host's part of this process's staging names.
std::string HostStart() {
  const std::string& own = StagingPrefix();  // ".velisto-HOST-PID-"
  // Without its last dash the prefix ends in the process number, and cutting after the dash before
  // that leaves .velisto-HOST-. Searching from the end keeps this right for a host name with
  // dashes in it.
  const std::string withoutPid = own.substr(0, own.size() - 1);
  return withoutPid.substr(0, withoutPid.rfind('-') + 1);
}

// Gives the number of a process that has ended. The wait is needed because a child that has ended
// but was not waited for still holds its number and would look alive. _exit skips the exit
// handlers the child shares with the test program.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(OutputPlaceTest, ARunClearsOnlyWhatEndedRunsOfThisHostLeft) {
  const std::string out = dir / "out";
  const std::string dead = HostStart() + std::to_string(EndedProcess()) + "-";
  // The test's own process lives through the whole run, so what bears its number must be kept.
  const std::string alive = HostStart() + std::to_string(getpid()) + "-";
  // Both shapes of leftovers are tried under the dead number: a folder with a file in it, and a
  // single file with a further ending.
  fs::create_directories(out + "/" + dead + "abc123");
  test::WriteFileBytes(out + "/" + dead + "abc123/half.txt", "x");
  test::WriteFileBytes(out + "/" + dead + "def456.Ab12Cd", "libzip's temporary");
  fs::create_directories(out + "/" + alive + "ghi789");
  // Process 1 of another host says nothing about the processes here, so this one has to stay. The
  // next file shares only the start of the name and has no host and process number.
  test::WriteFileBytes(out + "/.velisto-elsewhere.example-1-jkl012", "another host's");
  test::WriteFileBytes(out + "/.velisto-notes.txt", "the user's");
  const ProgramResult r = Convert({"-o", "out", "book.umd"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_THAT(Names(out),
              UnorderedElementsAre("book.umd.zip", alive + "ghi789",
                                   ".velisto-elsewhere.example-1-jkl012", ".velisto-notes.txt"));
}

TEST_F(OutputPlaceTest, ASaveFolderNobodyMayWriteFailsEachBookAndSaysWhy) {
  fs::permissions(dir.Path(), fs::perms::all);
  fs::permissions(dir / "tmp", fs::perms::all);
  // The user may list and enter the folder but not create anything in it.
  fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "book.umd", fs::perms::all);
  options.AsUser = true;
  for (const char* compress : {"TextCompress=0", "TextCompress=1"}) {
    SCOPED_TRACE(compress);
    const ProgramResult r = Convert({"--set", compress, "-o", "out", "book.umd"});
    EXPECT_EQ(r.ExitCode, 1);
    // The failed book is counted on the last line, although that line speaks of formats and
    // picture books and the cause here is writing.
    EXPECT_EQ(r.Out,
              "处理 book.umd\n NO!写入失败!\n完成，总文件数：1。\n成功完成：0\n"
              "格式不支持或为图片集(UMD)：1\n");
    EXPECT_EQ(r.Err, "velisto-convert: book.umd: cannot write into out: Permission denied\n");
    EXPECT_THAT(Names(dir / "out"), ElementsAre());
  }
}

// An archive too large to hold in memory spools in the temporary folder; a
// small one never needs it.
TEST_F(OutputPlaceTest, ATemporaryFolderNobodyMayWriteFailsAnArchiveThatMustSpool) {
  // Some 800 KB of GBK text that deflates poorly: more than memory holds.
  test::WriteFileBytes(dir / "large.umd", test::WriteUmd(test::VariedBook("大", 200, 2000, 7)));
  for (const std::string& path : {dir.Path(), dir / "out", dir / "book.umd", dir / "large.umd"})
    fs::permissions(path, fs::perms::all);
  // Only the temporary folder is closed to writing. The save folder stays open, so a failure can
  // only come from spooling.
  fs::permissions(dir / "tmp", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  options.AsUser = true;
  // Run under the same rights as the large book, this shows that the closed folder matters only to
  // an archive that has to spool.
  const ProgramResult small = Convert({"-o", "out", "book.umd"});
  EXPECT_EQ(small.ExitCode, 0) << small.Err;
  EXPECT_THAT(Names(dir / "out"), ElementsAre("book.umd.zip"));

  const ProgramResult r = Convert({"-o", "out", "large.umd"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_THAT(r.Out, HasSubstr("处理 large.umd\n NO!写入失败!\n"));
  EXPECT_THAT(r.Err, HasSubstr("velisto-convert: large.umd: "));
  EXPECT_THAT(r.Err, HasSubstr("temporary folder"));
  // The failed book adds neither an archive nor staging to the one output already there.
  EXPECT_THAT(Names(dir / "out"), ElementsAre("book.umd.zip"));
}

}  // namespace
}  // namespace velisto

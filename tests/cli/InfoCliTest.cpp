// velisto-info as a program: each book's facts as one JSON object a line,
// read without converting the book, --cover, and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/JarWriter.h"
#include "support/Pictures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using json = nlohmann::json;
using test::TempDir;

// Runs the built velisto-info on books written into a temporary folder and checks what it prints,
// what it leaves on disk and how it exits. Info starts the program in that folder, so the tests
// name files relative to it. Lines turns the output into JSON values, and FactsOf joins the two
// for a single file. Each test has its own TempDir, so no test depends on another's files. The
// expected statuses are 0 for success, 1 for a file that is no book or a cover that is not there,
// and 2 for wrong usage.
test::ProgramResult Info(const TempDir& dir, const std::vector<std::string>& args) {
  return test::RunProgram(VELISTO_INFO_BIN, args, dir.Path());
}

// Malformed JSON makes json::parse throw, which fails the calling test. Empty output gives an
// empty vector and passes here, so callers must check the count.
std::vector<json> Lines(const std::string& out) {
  std::vector<json> objects;
  std::size_t from = 0;
  // The condition sets end before the body and the step use it. For "{}\n{}\n" from goes 0, 3, 6,
  // and 6 is the size. An unfinished last line is not parsed; it leaves from short of the size and
  // fails the check below.
  for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
    objects.push_back(json::parse(out.substr(from, end - from)));
  EXPECT_EQ(from, out.size()) << "output ends without a line break";
  return objects;
}

// The one object velisto-info prints for the file.
json FactsOf(const TempDir& dir, const std::string& file, int exitCode = 0) {
  const test::ProgramResult run = Info(dir, {file});
  EXPECT_EQ(run.ExitCode, exitCode) << run.Err;
  const std::vector<json> lines = Lines(run.Out);
  // Anything but exactly one line gives null, and looking up a field in a const null throws, so
  // the caller's test fails rather than reading some other line.
  return lines.size() == 1 ? lines[0] : json();
}

// The tests below fix the order of Descriptions: year, month, day, kind, publisher.
test::UmdSource DetailedBook() {
  test::UmdSource source;
  source.Title = "红楼梦 𠮷";
  source.Author = "曹雪芹";
  source.Descriptions = {"1791", "5", "1", "古典小说", "程伟元"};
  source.Cover = test::Jpeg();
  source.Chapters = {{"第一回", "甄士隐梦幻识通灵"}, {"第二回", "贾夫人仙逝扬州城"}};
  return source;
}

TEST(InfoCliTest, UmdTextBookHasEveryDetailAndItsCover) {
  TempDir dir;
  test::WriteFileBytes(dir / "book.umd", test::WriteUmd(DetailedBook()));
  const json facts = FactsOf(dir, "book.umd");
  EXPECT_EQ(facts["source"], "book.umd");
  EXPECT_EQ(facts["format"], "umd");
  EXPECT_EQ(facts["layout"], "text");
  EXPECT_EQ(facts["title"], "红楼梦 𠮷");  // beyond GBK, and kept
  EXPECT_EQ(facts["author"], "曹雪芹");
  EXPECT_EQ(facts["publisher"], "程伟元");
  // The three date parts are joined as they stand, without padding: 1791-5-1, not 1791-05-01.
  EXPECT_EQ(facts["date"], "1791-5-1");
  EXPECT_EQ(facts["kind"], "古典小说");
  EXPECT_EQ(facts["chapters"], 2);
  EXPECT_EQ(facts["pictures"], 0);
  // Compares the whole object, so a missing or an additional key fails too.
  EXPECT_EQ(facts["cover"],
            json({{"type", "jpeg"}, {"width", 8}, {"height", 8}, {"bytes", test::Jpeg().size()}}));
  EXPECT_TRUE(facts["reason"].is_null());
}

TEST(InfoCliTest, WhatABookDoesNotSayIsNull) {
  TempDir dir;
  test::UmdSource source;
  source.Title = "";  // named after its file, as when it is converted
  source.Author = "";
  source.Chapters = {{"一", "正文"}};
  test::WriteFileBytes(dir / "无题.umd", test::WriteUmd(source));
  const json facts = FactsOf(dir, "无题.umd");
  EXPECT_EQ(facts["title"], "无题");
  // facts is const, so a lookup cannot add a key: each field has to be in the output and hold
  // null, not be left out.
  for (const char* field : {"author", "publisher", "date", "kind", "cover", "reason"})
    EXPECT_TRUE(facts[field].is_null()) << field;
}

// A zlib stream of that many zero bytes, made a piece at a time.
std::string DeflatedZeros(std::size_t bytes) {
  // Zeroed because deflateInit reads the allocator fields, where null selects zlib's own
  // allocator.
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  // One block of 1 MiB serves as input for every round, so the full size is never held in memory.
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> piece(1 << 16);
  std::string out;
  for (std::size_t left = bytes;;) {
    // For 256 MiB + 2 bytes this gives 256 full rounds and a last one of 2 bytes. That last one
    // brings left to 0 and so selects Z_FINISH.
    const std::size_t n = std::min(left, zeros.size());
    left -= n;
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status;
    // A full piece may mean that more output is waiting, so deflate is called until it leaves
    // room. Only then is the input used up and next_in free to be set again.
    do {
      z.next_out = piece.data();
      z.avail_out = static_cast<uInt>(piece.size());
      status = deflate(&z, flush);
      out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
    } while (z.avail_out == 0);
    // Z_STREAM_END comes only after Z_FINISH, and this is the loop's only way out.
    if (status == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

// A content block that inflates past the most text a book may have: a
// conversion finds the book too large, but telling its facts inflates none
// of it.
TEST(InfoCliTest, NoTextIsInflated) {
  TempDir dir;
  test::UmdBuilder umd;
  umd.Magic()
      .Chunk(1, std::string{'\x01'} + test::U16(0))
      .Chunk(2, test::Utf16Le("不解压"))
      .Chunk(0x83, test::U32(1))
      .Block(test::U32(0) + test::U32(2) + test::U32(4), 1)
      .Chunk(0x84, test::U32(2))
      .Block("\x02" + test::Utf16Le("一") + "\x02" + test::Utf16Le("二") + "\x02" +
                 test::Utf16Le("三"),
             2)
      .Block(DeflatedZeros((256u << 20) + 2), 3)
      .Chunk(0x81, test::U32(5))
      .Block(test::U32(3), 5)
      .Chunk(0x0C, test::U32(0));
  test::WriteFileBytes(dir / "bomb.umd", umd.Bytes());
  const json facts = FactsOf(dir, "bomb.umd");
  EXPECT_EQ(facts["chapters"], 3);
  EXPECT_TRUE(facts["reason"].is_null()) << facts.dump();
  // The same file must fail to convert. Without this check, the facts above would prove nothing if
  // the block were within the limit.
  const test::ProgramResult convert = test::RunProgram(
      VELISTO_CONVERT_BIN, {"--no-config", "-q", "-j", "1", "bomb.umd"}, dir.Path());
  EXPECT_NE(convert.Err.find("too large"), std::string::npos) << convert.Err;
}

TEST(InfoCliTest, PictureBookCountsThePicturesAConversionKeeps) {
  TempDir dir;
  test::UmdSource source;
  source.Title = "漫画";
  source.Cover = test::Png();
  // Four entries, one of them no picture, so 3 are counted.
  source.Pictures = {test::Jpeg(), "no picture at all", test::Gif(), test::Bmp()};
  test::WriteFileBytes(dir / "comic.umd", test::WriteUmd(source));
  const json facts = FactsOf(dir, "comic.umd");
  EXPECT_EQ(facts["layout"], "pictures");
  EXPECT_EQ(facts["title"], "漫画");
  EXPECT_EQ(facts["pictures"], 3);
  EXPECT_EQ(facts["chapters"], 0);
  EXPECT_EQ(facts["cover"]["type"], "png");
  // The PNG is 2 wide and the JPEG 8, so a cover taken from the first picture would show here.
  EXPECT_EQ(facts["cover"]["width"], 2);
}

TEST(InfoCliTest, JarBooksOfEveryLayout) {
  TempDir dir;
  for (int model = 0; model <= 8; ++model) {
    SCOPED_TRACE(model);
    test::JarSource source;
    source.Model = model;
    source.Title = "宋词";
    source.Chapters = {{"第一首", "明月几时有"}, {"第二首", "大江东去"}, {"第三首", "寻寻觅觅"}};
    const std::string name = "layout" + std::to_string(model) + ".jar";
    test::WriteJar(dir / name, source);
    const json facts = FactsOf(dir, name);
    EXPECT_EQ(facts["format"], "jar");
    EXPECT_EQ(facts["layout"], "jar-" + std::to_string(model));
    // Layouts 1 and 8 have no place for a title: the file names the book.
    EXPECT_EQ(facts["title"], model == 1 || model == 8 ? "layout" + std::to_string(model) : "宋词");
    EXPECT_EQ(facts["chapters"], 3);
    EXPECT_TRUE(facts["cover"].is_null());
  }
  struct stat status {};
  EXPECT_NE(stat((dir / "layout0.jad").c_str(), &status), 0) << "a descriptor was written";
}

TEST(InfoCliTest, FilesThatAreNoBooksSayWhy) {
  TempDir dir;
  test::WriteFileBytes(dir / "text.umd", "just some text");
  test::WriteZip(dir / "game.jar", {{"META-INF/MANIFEST.MF", "MIDlet-1: Game, , Game\r\n"}});
  test::WriteFileBytes(dir / "broken.jar", "PK\x03\x04 and then nothing");
  test::WriteFileBytes(dir / "notes.txt", "notes");
  mkdir((dir / "folder.umd").c_str(), 0755);
  // Opening a FIFO to read blocks until a writer comes, and none does here.
  mkfifo((dir / "pipe.umd").c_str(), 0644);
  const struct {
    const char* File;
    const char* Format;  // null: none
    const char* Reason;
  } kCases[] = {
      {"text.umd", "umd", "not a UMD e-book"},
      {"game.jar", "jar", "not a JAR e-book of a known layout"},
      {"broken.jar", "jar", "not a readable ZIP archive"},
      {"notes.txt", nullptr, "not a UMD or JAR e-book"},
      {"missing.umd", "umd", "No such file or directory"},
      {"pipe.umd", "umd", "not a regular file"},
  };
  // The format follows the file's name, not its content: text.umd and even missing.umd are "umd",
  // while notes.txt has none.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.File);
    // A refused file still gets its one line of facts; only the status tells of the failure.
    const json facts = FactsOf(dir, c.File, 1);
    EXPECT_EQ(facts["format"], c.Format ? json(c.Format) : json());
    // Has to stop the test, since get<std::string>() throws on null.
    ASSERT_TRUE(facts["reason"].is_string());
    EXPECT_NE(facts["reason"].get<std::string>().find(c.Reason), std::string::npos)
        << facts["reason"];
    for (const char* field : {"layout", "title", "chapters", "pictures", "cover"})
      EXPECT_TRUE(facts[field].is_null()) << field;
  }
}

TEST(InfoCliTest, OneLineABookInTheOrderGivenFoldersSorted) {
  TempDir dir;
  mkdir((dir / "lib").c_str(), 0755);
  mkdir((dir / "lib/b").c_str(), 0755);
  test::UmdSource source;
  source.Chapters = {{"一", "正文"}};
  // Written before 1.UMD, yet expected after it, so the order of creation does not decide. The
  // upper-case extension counts as well.
  test::WriteFileBytes(dir / "lib/b/2.umd", test::WriteUmd(source));
  test::WriteFileBytes(dir / "lib/1.UMD", test::WriteUmd(source));
  test::WriteFileBytes(dir / "lib/skipped.txt", "not listed");
  test::WriteFileBytes(dir / "first.umd", test::WriteUmd(source));
  const test::ProgramResult run = Info(dir, {"first.umd", "lib"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  std::vector<std::string> sources;
  for (const json& line : Lines(run.Out)) sources.push_back(line["source"]);
  EXPECT_EQ(sources, (std::vector<std::string>{"first.umd", "lib/1.UMD", "lib/b/2.umd"}));
}

TEST(InfoCliTest, CoverWritesTheCoversBytes) {
  TempDir dir;
  test::WriteFileBytes(dir / "book.umd", test::WriteUmd(DetailedBook()));
  const test::ProgramResult run = Info(dir, {"--cover", "cover.jpg", "book.umd"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out).size(), 1u);
  // The cover is written byte for byte, not encoded anew.
  EXPECT_EQ(test::ReadFileBytes(dir / "cover.jpg"), test::Jpeg());
}

TEST(InfoCliTest, CoverOfABookWithoutOneWritesNothing) {
  TempDir dir;
  test::UmdSource source;
  source.Chapters = {{"一", "正文"}};
  test::WriteFileBytes(dir / "plain.umd", test::WriteUmd(source));
  test::WriteFileBytes(dir / "text.umd", "just some text");
  // One is a book without a cover, the other no book at all; both end with 1 and leave no cover
  // file, not even an empty one.
  for (const char* book : {"plain.umd", "text.umd"}) {
    SCOPED_TRACE(book);
    const test::ProgramResult run = Info(dir, {"--cover=cover.jpg", book});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Lines(run.Out).size(), 1u);
    EXPECT_NE(run.Err.find(book), std::string::npos) << run.Err;
    struct stat status {};
    EXPECT_NE(stat((dir / "cover.jpg").c_str(), &status), 0);
  }
}

TEST(InfoCliTest, UsageErrorsAreOneLineAndAHint) {
  TempDir dir;
  test::UmdSource source;
  source.Chapters = {{"一", "正文"}};
  test::WriteFileBytes(dir / "a.umd", test::WriteUmd(source));
  test::WriteFileBytes(dir / "b.umd", test::WriteUmd(source));
  const std::vector<std::vector<std::string>> kCases = {
      {},
      {"--cover"},
      {"--cover", "c.jpg", "a.umd", "b.umd"},
      {"--pretty", "a.umd"},
  };
  for (const auto& args : kCases) {
    const test::ProgramResult run = Info(dir, args);
    // The number of arguments (0, 1, 4 or 2) tells which case failed.
    EXPECT_EQ(run.ExitCode, 2) << args.size();
    EXPECT_TRUE(run.Out.empty());
    // Position 0 means the message begins with the program's name.
    EXPECT_EQ(run.Err.find("velisto-info: "), 0u) << run.Err;
    EXPECT_NE(run.Err.find("Try 'velisto-info --help'"), std::string::npos) << run.Err;
  }
}

TEST(InfoCliTest, VersionIsOneLine) {
  TempDir dir;
  for (const char* version : {"-V", "--version"}) {
    const test::ProgramResult run = Info(dir, {version});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "velisto-info " VELISTO_VERSION_TEXT "\n");
  }
}

}  // namespace
}  // namespace velisto

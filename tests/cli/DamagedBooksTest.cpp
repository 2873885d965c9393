// velisto-convert on books whose files end before their own index says:
// cut downloads, blocks gone, no end chunk, kind chunks that disagree, a JAR
// without one of its chapter entries. Each is converted with the chapters it
// still holds whole and called incomplete everywhere the user looks, or
// fails when nothing whole is left (or --no-partial asks so).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/JarWriter.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {
namespace {

using test::Files;
using test::ProgramResult;
using test::TempDir;
using test::ZipFiles;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kChapters = 120;

// 120 chapters of about 1,300 UTF-16 bytes of varied text each, several to
// a content block, so that the file is some hundred kilobytes.
test::UmdSource Novel() {
  test::UmdSource source = test::VariedBook("小说", kChapters, 640, 11);
  source.BlockTextBytes = 16384;
  return source;
}

// The chapter files of a book converted whole, by name.
std::string ChapterName(int number) { return "第" + std::to_string(number) + "章.txt"; }

class DamagedBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    whole = test::WriteUmd(Novel());
    test::WriteFileBytes(dir / "whole.umd", whole);
    ASSERT_EQ(Convert({"-o", "ref", "whole.umd"}).ExitCode, 0);
    reference = ZipFiles(dir / "ref/whole.umd.zip");
    ASSERT_EQ(reference.size(), static_cast<size_t>(kChapters));
  }
  ProgramResult Convert(const std::vector<std::string>& args) {
    return test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path());
  }

  TempDir dir;
  std::string whole;
  Files reference;
};

// Heads of a real-sized novel, from a few bytes to one byte short: with one
// book thread and with several (the text then inflates on a thread of its
// own while the chapters are written), the same chapters come out, each
// whole chapter as in the whole book, the cut one a true beginning of its
// text, nothing of the lost ones; and everything the user reads says so.
TEST_F(DamagedBooksTest, ACutFileKeepsItsWholeChaptersAndSaysWhichAreLost) {
  const std::size_t size = whole.size();
  for (std::size_t length :
       {std::size_t{10}, std::size_t{300}, size / 3, size / 2, size * 9 / 10, size - 1}) {
    SCOPED_TRACE("first " + std::to_string(length) + " of " + std::to_string(size) + " bytes");
    const std::string name = "cut" + std::to_string(length) + ".umd";
    test::WriteFileBytes(dir / name, whole.substr(0, length));
    std::map<std::string, Files> outputs;
    for (const char* jobs : {"1", "4"}) {
      const std::string out = std::string("out-") + jobs + "-" + std::to_string(length);
      const ProgramResult r = Convert({"-j", jobs, "-o", out, "--report", out + ".jsonl", name});
      const std::string report = test::ReadFileBytes(dir / (out + ".jsonl"));
      EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
      EXPECT_THAT(r.Out, Not(HasSubstr(" OK!")));
      const std::string zip = dir / (out + "/" + name + ".zip");
      if (length <= 300) {
        EXPECT_THAT(r.Out, HasSubstr(" NO!不支持格式或为图片集!"));
        EXPECT_THAT(r.Err, HasSubstr(name + ": damaged: no readable chapter"));
        EXPECT_THAT(report, HasSubstr("\"status\":\"failed\""));
        EXPECT_FALSE(std::filesystem::exists(zip));
        continue;
      }
      EXPECT_THAT(r.Out, HasSubstr(" 残缺!" + name + "处理完毕!（不完整："));
      EXPECT_THAT(r.Out, HasSubstr("不完整（只有完整的章节）：1"));
      EXPECT_THAT(r.Err, HasSubstr(name + ": damaged: "));
      EXPECT_THAT(report, HasSubstr("\"status\":\"partial\""));
      EXPECT_THAT(report, HasSubstr("\"missing_chapters\":["));
      const Files written = ZipFiles(zip);
      outputs[jobs] = written;
      ASSERT_FALSE(written.empty());
      int cut = 0;
      for (const auto& [file, bytes] : written) {
        ASSERT_TRUE(reference.count(file)) << file;
        if (bytes == reference.at(file)) continue;
        ++cut;
        EXPECT_EQ(reference.at(file).compare(0, bytes.size(), bytes), 0)
            << file << " is not the beginning of its chapter";
      }
      EXPECT_LE(cut, 1);
      if (length == size - 1) {
        // Only the end chunk is cut: every chapter is there, whole.
        EXPECT_EQ(written, reference);
        EXPECT_THAT(report, HasSubstr("\"missing_chapters\":[],\"cut_chapters\":[]"));
        EXPECT_THAT(r.Err, HasSubstr("the file ends before its end chunk"));
      } else {
        EXPECT_LT(written.size(), reference.size());
        EXPECT_FALSE(written.count(ChapterName(kChapters))) << "the last chapter is lost";
        EXPECT_THAT(r.Out, HasSubstr("–120章"));
      }
    }
    if (outputs.size() == 2) {
      EXPECT_EQ(outputs["1"], outputs["4"]) << "one thread or several";
    }
  }
}

// Damage that is no cut of the file's end.
TEST_F(DamagedBooksTest, DamageInsideTheFileIsFoundToo) {
  const auto withoutEndChunk = [](std::string bytes) { return bytes.substr(0, bytes.size() - 9); };
  test::UmdSource kinds = Novel();
  const std::string kindChunk = test::UmdBuilder().Chunk(1, std::string("\x02\x34\x12", 3)).Bytes();
  std::string disagreeing = test::WriteUmd(kinds);
  disagreeing.insert(disagreeing.size() - 9, kindChunk);
  // The text of one block in the middle spoilt: what comes after would lie
  // at the wrong places of its chapters.
  std::string spoilt = whole;
  const std::size_t middle = spoilt.size() / 2;
  for (std::size_t i = middle; i < middle + 64; ++i)
    spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5A);

  // One content block gone from the middle: the text comes out short of
  // its length, and the chapters past it cannot be whole.
  std::string gap = whole;
  {
    const auto lengthAt = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(gap[at])) |
             static_cast<std::size_t>(static_cast<unsigned char>(gap[at + 1])) << 8 |
             static_cast<std::size_t>(static_cast<unsigned char>(gap[at + 2])) << 16;
    };
    std::size_t at = gap.find(std::string("#\x84\x00", 3));
    ASSERT_NE(at, std::string::npos);
    at += 9;                                                             // the titles chunk
    at += lengthAt(at + 5);                                              // its block
    for (int block = 0; block < 2; ++block) at += lengthAt(at + 5) + 9;  // a block, a type 10 chunk
    ASSERT_EQ(gap[at], '$');
    gap.erase(at, lengthAt(at + 5) + 9);
  }

  const struct {
    const char* Name;
    std::string Bytes;
    const char* Said;  // on standard error
    bool AllChapters;
  } cases[] = {
      {"no end chunk", withoutEndChunk(whole), "the file ends before its end chunk", true},
      {"a block gone", gap, " missing", false},
      {"kinds disagree", disagreeing, "its kind chunks disagree", true},
      {"spoilt block", spoilt, "a content block does not inflate", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    test::WriteFileBytes(dir / "book.umd", c.Bytes);
    std::filesystem::remove_all(dir / "out");
    const ProgramResult r = Convert({"-o", "out", "book.umd"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    EXPECT_THAT(r.Out, HasSubstr(" 残缺!book.umd处理完毕!（不完整："));
    EXPECT_THAT(r.Err, HasSubstr(c.Said));
    const Files written = ZipFiles(dir / "out/book.umd.zip");
    if (c.AllChapters) {
      EXPECT_EQ(written, reference);
      continue;
    }
    EXPECT_LT(written.size(), reference.size());
    EXPECT_EQ(written.at(ChapterName(1)), reference.at(ChapterName(1)));
  }
}

TEST_F(DamagedBooksTest, AJarWithoutAChapterEntryKeepsTheOthers) {
  test::JarSource source;
  source.Model = 5;
  source.Chapters = {{"一", "甲"}, {"二", "乙"}, {"三", "丙"}};
  auto entries = test::JarEntries(source);
  ASSERT_EQ(entries.size(), 5u);  // manifest, index, three chapters
  entries.erase(entries.begin() + 3);
  test::WriteZip(dir / "gap.jar", entries);
  const ProgramResult r = Convert({"--no-jad", "-o", "out", "--report", "-", "gap.jar"});
  EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
  EXPECT_THAT(r.Out, HasSubstr("\"status\":\"partial\""));
  EXPECT_THAT(r.Out, HasSubstr("\"missing_chapters\":[2],\"cut_chapters\":[]"));
  EXPECT_THAT(r.Err, HasSubstr(" 残缺!gap.jar处理完毕!（不完整：缺第2章）"));
  EXPECT_THAT(r.Err, HasSubstr("gap.jar: damaged: chapter 2 missing"));
  const Files written = ZipFiles(dir / "out/gap.jar.zip");
  EXPECT_EQ(written.size(), 2u);
  EXPECT_FALSE(written.count("二.txt"));
}

// --no-partial: a damaged book fails whole, and a whole one still converts.
TEST_F(DamagedBooksTest, NoPartialFailsDamagedBooksOnly) {
  test::WriteFileBytes(dir / "cut.umd", whole.substr(0, whole.size() / 2));
  const ProgramResult r =
      Convert({"--no-partial", "-o", "out", "--report", "-", "cut.umd", "whole.umd"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_THAT(r.Out,
              HasSubstr("\"source\":\"cut.umd\",\"status\":\"failed\",\"reason\":\"damaged: "));
  EXPECT_THAT(r.Out, HasSubstr("\"source\":\"whole.umd\",\"status\":\"converted\""));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/cut.umd.zip"));
  EXPECT_EQ(ZipFiles(dir / "out/whole.umd.zip"), reference);
}

// Merged and EPUB output leave the lost chapters out as loose files do.
TEST_F(DamagedBooksTest, MergedAndEpubOutputHoldOnlyWhatIsLeft) {
  test::WriteFileBytes(dir / "cut.umd", whole.substr(0, whole.size() / 2));
  const ProgramResult merged =
      Convert({"--set", "TextMerge=3", "--set", "TextFormat=2", "-o", "merged", "cut.umd"});
  EXPECT_EQ(merged.ExitCode, 1) << merged.Err;
  const Files file = ZipFiles(dir / "merged/cut.umd.zip");
  ASSERT_EQ(file.size(), 1u);
  const std::string& text = file.begin()->second;
  EXPECT_THAT(text, HasSubstr("第1章"));
  EXPECT_THAT(text, Not(HasSubstr("第120章")));

  const ProgramResult epub = Convert({"--set", "OutputFormat=1", "-o", "epub", "cut.umd"});
  EXPECT_EQ(epub.ExitCode, 1) << epub.Err;
  const Files book = ZipFiles(dir / "epub/cut.umd.epub");
  EXPECT_TRUE(book.count("mimetype"));
  std::size_t documents = 0;
  for (const auto& [name, bytes] : book) documents += name.find("/text/c") != std::string::npos;
  EXPECT_GT(documents, 0u);
  EXPECT_LT(documents, static_cast<std::size_t>(kChapters));
}

}  // namespace
}  // namespace velisto

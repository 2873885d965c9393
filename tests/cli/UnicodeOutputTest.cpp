// velisto-convert writing Unicode TXT: every character of the source kept, in
// the text and in the names, in UTF-16LE and UTF-8, with either line break;
// ANSI output as it has always been.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/CodePageText.h"
#include "support/OutputFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::TempDir;

// Characters outside GBK (𠀀 𠮷 鿕 한국어 😀), € (one byte in GBK), corner
// brackets, and traditional characters the default conversion simplifies.
constexpr char kFirstText[] = "𠀀 𠮷 鿕\n한국어 😀 €\n「引号」\n";
constexpr char kSecondText[] = "後來\n";
constexpr char kSecondSimplified[] = "后来\n";

test::UmdSource WideBook() {
  test::UmdSource source;
  source.Title = "万国";
  source.Chapters = {{"第一章", kFirstText}, {"第二章 𠮷", kSecondText}};
  return source;
}

std::string WithBreak(std::string_view text, std::string_view lineBreak) {
  std::string out;
  for (const char c : text) c == '\n' ? out += lineBreak : out += c;
  return out;
}

std::string Utf16(std::string_view utf8) { return "\xFF\xFE" + test::Utf16Le(std::string(utf8)); }

TEST(UnicodeOutputTest, UnicodeKeepsEveryCharacterAndAnsiStaysAsItWas) {
  const std::string crlfFirst = WithBreak(kFirstText, "\r\n");
  const std::string crlfSecond = WithBreak(kSecondSimplified, "\r\n");
  const std::string lfFirst = kFirstText;
  const std::string lfSecond = kSecondSimplified;
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // in the save folder
    test::Files files;
  } cases[] = {
      {"UNICODE",
       {"--set", "TextFormat=1"},
       "万国",
       {{"第一章.txt", Utf16(crlfFirst)}, {"第二章 𠮷.txt", Utf16(crlfSecond)}}},
      {"UNICODE with LF",
       {"--set", "TextFormat=1", "--set", "TextLineBreak=1"},
       "万国",
       {{"第一章.txt", Utf16(lfFirst)}, {"第二章 𠮷.txt", Utf16(lfSecond)}}},
      {"UTF-8 without a byte-order mark",
       {"--set", "TextFormat=2"},
       "万国",
       {{"第一章.txt", crlfFirst}, {"第二章 𠮷.txt", crlfSecond}}},
      {"UTF-8 with LF, merged: the title lines take LF too",
       {"--set", "TextFormat=2", "--set", "TextLineBreak=1", "--set", "TextMerge=3"},
       "万国",
       {{"万国.txt", "第一章\n" + lfFirst + "\n第二章 𠮷\n" + lfSecond + "\n"}}},
      {"UTF-8 archive: entry names keep their characters",
       {"--set", "TextFormat=2", "--set", "TextCompress=0"},
       "万国.umd.zip",
       {{"第一章.txt", crlfFirst}, {"第二章 𠮷.txt", crlfSecond}}},
      {"ANSI: what GBK cannot hold is \"?\", in names \"_\"",
       {"--set", "TextFormat=0"},
       "万国",
       {{"第一章.txt", test::Gbk("? ? ?\r\n??? ? €\r\n「引号」\r\n")},
        {"第二章 _.txt", test::Gbk(crlfSecond)}}},
      {"ANSI with LF",
       {"--set", "TextFormat=0", "--set", "TextLineBreak=1"},
       "万国",
       {{"第一章.txt", test::Gbk("? ? ?\n??? ? €\n「引号」\n")},
        {"第二章 _.txt", test::Gbk(lfSecond)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    test::WriteFileBytes(run / "万国.umd", test::WriteUmd(WideBook()));
    std::vector<std::string> args = {"-o", "out", "--set", "TextCompress=1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("万国.umd");
    const test::ProgramResult r = test::RunProgram(VELISTO_CONVERT_BIN, args, run.Path());
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    const std::string output = run / ("out/" + c.output);
    EXPECT_EQ(c.output.ends_with(".zip") ? test::ZipFiles(output) : test::FilesIn(output), c.files);
  }
}

// Merging by size counts ANSI bytes for ANSI and UNICODE output, as it always
// has, and UTF-8 bytes for UTF-8 output: four chapters of 200 Han characters
// take 404 bytes each in GBK and 604 in UTF-8, against a limit of 1 KB.
TEST(UnicodeOutputTest, MergingBySizeCountsTheBytesOfItsEncoding) {
  std::string han;
  for (int i = 0; i < 20; ++i) han += "一二三四五六七八九十";
  test::UmdSource source;
  source.Title = "大小";
  for (const char* title : {"甲", "乙", "丙", "丁"}) source.Chapters.push_back({title, han + "\n"});
  const struct {
    const char* format;
    size_t files;
  } cases[] = {{"0", 2}, {"1", 2}, {"2", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    TempDir run;
    test::WriteFileBytes(run / "size.umd", test::WriteUmd(source));
    const test::ProgramResult r = test::RunProgram(
        VELISTO_CONVERT_BIN,
        {"-o", "out", "--set", "TextCompress=1", "--set", "TextMerge=2", "--set", "TextMergeSize=1",
         "--set", std::string("TextFormat=") + c.format, "size.umd"},
        run.Path());
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_EQ(test::FilesIn(run / "out/size").size(), c.files);
  }
}

}  // namespace
}  // namespace velisto

// Damaged, hostile and odd input files run through velisto-convert under a
// memory and a time limit: each either converts or is refused, the run goes
// on with the next file, and nothing is left in the temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Charsets.h"
#include "platform/ZipArchive.h"
#include "support/JarWriter.h"
#include "support/RawZip.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::RawZipEntry;
using test::TempDir;
using test::U32;
using test::Utf16Le;
using test::Zlib;

constexpr std::uint64_t kMemoryLimit = std::uint64_t{1} << 30;
constexpr int kSecondsPerFile = 60;

// What changes from a well-formed three-chapter book.
struct UmdTweaks {
  std::uint8_t Kind = 1;
  int TitleLengthByte = -1;  // -1: the true one
  std::optional<std::uint32_t> ContentLength;
  std::optional<std::uint32_t> OffsetsBlockLength;  // a lying block head instead of the block
  std::optional<std::string> Offsets;
  std::optional<std::uint32_t> ContentBlockLength;
  std::optional<std::string> ContentPayload;
};

test::UmdSource ThreeChapters() {
  test::UmdSource source;
  source.Title = "诗选";
  source.Chapters = {
      {"静夜思", "床前明月光\n"}, {"春晓", "春眠不觉晓\n"}, {"登鹳雀楼", "白日依山尽\n"}};
  return source;
}

std::string Umd(const std::function<void(UmdTweaks&)>& tweak) {
  UmdTweaks t;
  tweak(t);
  const test::UmdSource source = ThreeChapters();
  const std::string text = test::UmdText(source);
  std::string offsets, titles;
  std::uint32_t at = 0;
  for (const auto& chapter : source.Chapters) {
    offsets += U32(at);
    at += static_cast<std::uint32_t>(Utf16Le(chapter.Text).size());
    const std::string title = Utf16Le(chapter.Title);
    titles += static_cast<char>(title.size()) + title;
  }
  test::UmdBuilder umd;
  umd.Magic().Chunk(1, std::string{static_cast<char>(t.Kind)} + test::U16(0x1234));
  umd.Chunk(2, Utf16Le(source.Title), t.TitleLengthByte);
  umd.Chunk(11, U32(t.ContentLength.value_or(static_cast<std::uint32_t>(text.size()))));
  umd.Chunk(0x83, U32(0x3001));
  if (t.OffsetsBlockLength) umd.BlockHead(*t.OffsetsBlockLength, 0x3001);
  umd.Block(t.Offsets.value_or(offsets), 0x3001);
  umd.Chunk(0x84, U32(0x3002)).Block(titles, 0x3002);
  if (t.ContentBlockLength) umd.BlockHead(*t.ContentBlockLength, 0x4000);
  umd.Block(t.ContentPayload.value_or(Zlib(text)), 0x4000);
  umd.Chunk(0x81, U32(0x3003)).Block(U32(0x4000), 0x3003);
  umd.Chunk(0x0C, U32(0));
  return umd.Bytes();
}

// Content blocks that inflate far beyond what the file could hold: text
// until the reader's cap.
std::string UmdBomb() {
  std::string unit = Utf16Le("啊");
  std::string mebibyte;
  while (mebibyte.size() < (1u << 20)) mebibyte += unit;
  const std::string block = Zlib(mebibyte);
  test::UmdBuilder umd;
  umd.Magic().Chunk(1, std::string{'\x01'} + test::U16(0x1234));
  umd.Chunk(2, Utf16Le("炸弹"));
  umd.Chunk(11, U32(0xFFFFFFFF));
  umd.Chunk(0x83, U32(0x3001)).Block(U32(0) + U32(100u << 20), 0x3001);
  umd.Chunk(0x84, U32(0x3002))
      .Block(std::string("\x02") + Utf16Le("一") + "\x02" + Utf16Le("二"), 0x3002);
  for (int i = 0; i < 300; ++i) umd.Block(block, 0x4000 + i);
  umd.Chunk(0x0C, U32(0));
  return umd.Bytes();
}

std::string RandomBytes(std::size_t size, unsigned seed, const std::string& head = "") {
  std::mt19937 random(seed);
  std::string bytes = head;
  while (bytes.size() < size) bytes += static_cast<char>(random());
  return bytes;
}

// A JAR of the title-line layout whose chapter entries are renamed: in the
// index to the given UTF-8 names, in the archive to the given raw bytes.
std::vector<RawZipEntry> TitleLineJar(const std::vector<std::string>& titles,
                                      const std::vector<std::string>& indexNames,
                                      const std::vector<std::string>& rawNames) {
  test::JarSource source;
  source.Model = 1;
  for (const std::string& title : titles) source.Chapters.push_back({title, "正文\n"});
  std::vector<RawZipEntry> entries;
  for (auto [name, bytes] : test::JarEntries(source)) {
    for (size_t i = 0; i < titles.size(); ++i) {
      const std::string original = "c" + std::to_string(i + 1) + ".txt";
      if (name == "index.txt") {
        const std::string from = Utf16Le("/" + original), to = Utf16Le("/" + indexNames[i]);
        bytes.replace(bytes.find(from), from.size(), to);
      } else if (name == original) {
        name = rawNames[i];
      }
    }
    entries.push_back(test::StoredEntry(name, bytes));
  }
  return entries;
}

// A JAR of the first layout with its first chapter entry replaced.
std::vector<RawZipEntry> JarWithFirstChapter(const RawZipEntry& chapter) {
  test::JarSource source;
  source.Model = 0;
  source.Chapters = {{"一", "甲"}, {"二", "乙"}};
  std::vector<RawZipEntry> entries;
  for (const auto& [name, bytes] : test::JarEntries(source))
    entries.push_back(name == chapter.Name ? chapter : test::StoredEntry(name, bytes));
  return entries;
}

struct HostileCase {
  const char* Name;
  // Writes the case's files into folder and returns their names.
  std::function<std::vector<std::string>(const std::string& folder)> Make;
  // Entries (UTF-8 name, GBK text) the book's archive must hold, if any.
  std::vector<std::pair<std::string, std::string>> MustHold = {};
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.Name; }

// The entries of an archive, by UTF-8 name.
std::vector<std::pair<std::string, std::string>> ArchiveEntries(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  ZipArchive zip;
  if (!zip.Open(path, ZipArchive::Mode::ReadOnly)) return entries;
  for (std::int64_t i = 0; i < zip.EntryCount(); ++i) {
    std::vector<std::uint8_t> bytes;
    zip.ExtractEntry(i, bytes, 1 << 20);
    entries.emplace_back(Utf8FromAnsi(zip.EntryName(i)), std::string(bytes.begin(), bytes.end()));
  }
  return entries;
}

std::vector<std::string> One(const std::string& folder, const std::string& name,
                             const std::string& bytes) {
  test::WriteFileBytes(folder + "/" + name, bytes);
  return {name};
}

std::vector<std::string> OneZip(const std::string& folder, const std::string& name,
                                const std::vector<RawZipEntry>& entries) {
  test::WriteRawZip(folder + "/" + name, entries);
  return {name};
}

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      {"umd-truncated",
       [](const std::string& folder) {
         const std::string book = Umd([](UmdTweaks&) {});
         std::vector<std::string> names;
         for (std::size_t cut = 0; cut < book.size(); cut += 1 + book.size() / 60) {
           names.push_back("cut-" + std::to_string(cut) + ".umd");
           test::WriteFileBytes(folder + "/" + names.back(), book.substr(0, cut));
         }
         return names;
       }},
      {"umd-title-length-255",
       [](auto& f) { return One(f, "a.umd", Umd([](UmdTweaks& t) { t.TitleLengthByte = 255; })); }},
      {"umd-title-length-0",
       [](auto& f) { return One(f, "a.umd", Umd([](UmdTweaks& t) { t.TitleLengthByte = 0; })); }},
      {"umd-offsets-block-4GiB",
       [](auto& f) {
         return One(f, "a.umd", Umd([](UmdTweaks& t) { t.OffsetsBlockLength = 0xFFFFFFFF; }));
       }},
      {"umd-content-block-4GiB",
       [](auto& f) {
         return One(f, "a.umd", Umd([](UmdTweaks& t) { t.ContentBlockLength = 0xFFFFFFF0; }));
       }},
      {"umd-content-length-4GiB",
       [](auto& f) {
         return One(f, "a.umd", Umd([](UmdTweaks& t) { t.ContentLength = 0xFFFFFFFF; }));
       }},
      {"umd-content-not-deflated",
       [](auto& f) {
         return One(f, "a.umd",
                    Umd([](UmdTweaks& t) { t.ContentPayload = "no zlib stream here"; }));
       }},
      {"umd-content-deflate-cut",
       [](auto& f) {
         const std::string text = test::UmdText(ThreeChapters());
         return One(f, "a.umd",
                    Umd([&](UmdTweaks& t) { t.ContentPayload = Zlib(text).substr(0, 12); }));
       }},
      {"umd-offsets-beyond-text",
       [](auto& f) {
         return One(f, "a.umd", Umd([](UmdTweaks& t) {
                      t.Offsets = U32(0x7FFFFFF0) + U32(0xFFFFFFFF) + U32(4);
                    }));
       }},
      {"umd-kind-3",
       [](auto& f) { return One(f, "a.umd", Umd([](UmdTweaks& t) { t.Kind = 3; })); }},
      {"umd-zlib-bomb", [](auto& f) { return One(f, "bomb.umd", UmdBomb()); }},
      {"zip-not-a-jar",
       [](auto& f) { return OneZip(f, "a.jar", {test::StoredEntry("hello.txt", "hi")}); }},
      {"jar-unknown-reader",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       {test::StoredEntry("META-INF/MANIFEST.MF", test::Manifest("Nobody"))});
       }},
      {"jar-chapter-inflates-to-1GiB",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       JarWithFirstChapter(test::DeflateBombEntry("c1.txt", 1024, 1u << 30)));
       }},
      {"jar-chapter-lies-about-its-size",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       JarWithFirstChapter(test::DeflateBombEntry("c1.txt", 1024, 100)));
       }},
      {"jar-dot-dot-names",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       TitleLineJar({"../../逃出", "/etc/逃出"}, {"../../evil.txt", "/abs.txt"},
                                    {"../../evil.txt", "/abs.txt"}));
       },
       {{".._.._逃出.txt", AnsiFromUtf8("正文\r\n")}, {"_etc_逃出.txt", AnsiFromUtf8("正文\r\n")}}},
      {"jar-gbk-names",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       TitleLineJar({"第一章"}, {"第一章.txt"}, {AnsiFromUtf8("第一章.txt")}));
       },
       {{"第一章.txt", AnsiFromUtf8("正文\r\n")}}},
      {"jar-duplicate-names",
       [](auto& f) {
         std::vector<RawZipEntry> entries = JarWithFirstChapter(test::StoredEntry("c1.txt", "x"));
         entries.push_back(test::StoredEntry("c1.txt", "again"));
         entries.push_back(test::StoredEntry("META-INF/MANIFEST.MF", test::Manifest("Other")));
         return OneZip(f, "a.jar", entries);
       }},
      {"random-bytes",
       [](const std::string& folder) {
         test::WriteFileBytes(folder + "/r.umd", RandomBytes(4096, 1));
         test::WriteFileBytes(folder + "/r.jar", RandomBytes(4096, 2));
         test::WriteFileBytes(folder + "/pk.jar", RandomBytes(4096, 3, "PK\x03\x04"));
         test::WriteFileBytes(folder + "/umd.umd",
                              RandomBytes(4096, 4, test::UmdBuilder().Magic().Bytes()));
         return std::vector<std::string>{"r.umd", "r.jar", "pk.jar", "umd.umd"};
       }},
      {"zero-byte-files",
       [](const std::string& folder) {
         test::WriteFileBytes(folder + "/e.umd", "");
         test::WriteFileBytes(folder + "/e.jar", "");
         return std::vector<std::string>{"e.umd", "e.jar"};
       }},
      {"directory-named-like-a-book",
       [](const std::string& folder) {
         mkdir((folder + "/x.umd").c_str(), 0700);
         mkdir((folder + "/x.jar").c_str(), 0700);
         return std::vector<std::string>{"x.umd", "x.jar"};
       }},
      {"file-gone-before-reading",
       [](auto&) {
         return std::vector<std::string>{"gone.umd", "gone.jar"};
       }},
  };
  return cases;
}

// Every file of folder and below, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (!e.is_directory()) files.push_back(std::filesystem::relative(e.path(), folder).string());
  return files;
}

// The log of a run over names: each file's two lines, in order, then the summary.
void ExpectEachFileLoggedOnce(const std::string& out, const std::vector<std::string>& names) {
  std::size_t at = 0;
  const std::string done = " OK!";
  const std::string refused = " NO!不支持格式或为图片集!\n";
  for (const std::string& name : names) {
    const std::string processing = "处理 " + name + "\n";
    ASSERT_EQ(out.compare(at, processing.size(), processing), 0) << "at " << name << ":\n" << out;
    at += processing.size();
    const std::string ok = done + name + "处理完毕! \n";
    if (out.compare(at, ok.size(), ok) == 0)
      at += ok.size();
    else if (out.compare(at, refused.size(), refused) == 0)
      at += refused.size();
    else
      FAIL() << "no outcome for " << name << ":\n" << out;
  }
  const std::string summary = "完成，";
  EXPECT_EQ(out.compare(at, summary.size(), summary), 0) << out;
}

class HostileFilesTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFilesTest, EachFileConvertsOrIsRefusedAndNothingIsLeftBehind) {
  TempDir dir;
  std::filesystem::create_directories(dir / "in");
  std::filesystem::create_directories(dir / "tmp");
  const std::vector<std::string> names = GetParam().Make(dir / "in");

  std::vector<std::string> args = {"-o", "out"};
  for (const std::string& name : names) args.push_back("in/" + name);
  test::ProgramOptions options;
  options.Environment = {"TMPDIR=" + dir / "tmp"};
  options.TimeLimitSeconds = kSecondsPerFile * static_cast<int>(names.size());
#if !defined(__SANITIZE_ADDRESS__)
  options.MemoryLimit = kMemoryLimit;  // the sanitizer's shadow memory needs more room
#endif
  const test::ProgramResult r = test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path(), options);

  ASSERT_FALSE(r.TimedOut);
  ASSERT_EQ(r.Signal, 0) << r.Err;
  EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 1) << r.ExitCode << r.Err;
  ExpectEachFileLoggedOnce(r.Out, names);
  EXPECT_EQ(FilesBelow(dir / "tmp"), std::vector<std::string>{}) << "temporary files left";
  // Output lands in out/ only; the inputs are not touched.
  for (const std::string& file : FilesBelow(dir.Path()))
    EXPECT_TRUE(file.rfind("out/", 0) == 0 || file.rfind("in/", 0) == 0) << file;
  if (!GetParam().MustHold.empty()) {
    EXPECT_EQ(ArchiveEntries(dir / "out/a.jar.zip"), GetParam().MustHold);
  }
  // Beside a JAR the reader may write its descriptor, nothing else.
  std::vector<std::string> allowed = names;
  for (const std::string& name : names)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jar") == 0)
      allowed.push_back(name.substr(0, name.size() - 4) + ".jad");
  for (const std::string& file : FilesBelow(dir / "in"))
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end()) << file;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFilesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace velisto

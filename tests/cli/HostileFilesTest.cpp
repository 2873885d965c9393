// Damaged, hostile and odd input files run through velisto-convert under a
// memory and a time limit: each either converts or is refused, the run goes
// on with the next file, and nothing is left in the temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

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
#include "support/CodePageText.h"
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

// Missing: the files are not there, and say so.
enum class Outcome { Either, Converted, Refused, Missing };

struct HostileCase {
  const char* Name;
  // Writes the case's files into folder and returns their names.
  std::function<std::vector<std::string>(const std::string& folder)> Make;
  // Entries (UTF-8 name, GBK text) the book's archive must hold, if any.
  std::vector<std::pair<std::string, std::string>> MustHold = {};
  Outcome Expect = Outcome::Either;
  // Refused files: one of these is the reason standard error gives.
  std::vector<std::string> Reasons = {};
  std::vector<std::string> Settings = {};  // NAME=VALUE for --set
  std::string Archive = "a.jar.zip";       // the archive MustHold looks in
  // When the book converts: its archive's entries hold this many bytes.
  std::uint64_t OutputBytes = 0;
  // Hundreds of MiB of text: the case is about the memory limit, which the
  // sanitizers' shadow memory cannot keep, and takes them minutes.
  bool Heavy = false;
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
    entries.emplace_back(zip.EntryName(i), std::string(bytes.begin(), bytes.end()));
  }
  return entries;
}

// The bytes an archive's entries hold, as their headers say.
std::uint64_t EntryBytes(const std::string& path) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip) return 0;
  std::uint64_t bytes = 0;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t info;
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &info) == 0) bytes += info.size;
  }
  zip_close(zip);
  return bytes;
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

// A text book of `bytes` bytes of UTF-16LE text, one character repeated,
// cut into chapters at `offsets`. The text is deflated in blocks of 64 MiB,
// so that even a book at the text limit is a small file.
std::string UmdOfRepeatedText(const std::string& utf8Char, std::uint64_t bytes,
                              const std::vector<std::uint32_t>& offsets,
                              const std::vector<std::string>& titles = {}) {
  constexpr std::uint64_t kBlockText = 64u << 20;
  const std::string unit = Utf16Le(utf8Char);
  std::string block;
  while (block.size() < kBlockText) block += unit;
  const std::string whole = Zlib(block);
  test::UmdBuilder umd;
  umd.Magic().Chunk(1, std::string{'\x01'} + test::U16(0x1234));
  umd.Chunk(2, Utf16Le("大书"));
  umd.Chunk(11, U32(static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFF))));
  std::string offsetBytes, titleBytes;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    offsetBytes += U32(offsets[i]);
    const std::string title =
        Utf16Le(i < titles.size() ? titles[i] : "第" + std::to_string(i + 1) + "章");
    titleBytes += static_cast<char>(title.size()) + title;
  }
  umd.Chunk(0x83, U32(0x3001)).Block(offsetBytes, 0x3001);
  umd.Chunk(0x84, U32(0x3002)).Block(titleBytes, 0x3002);
  for (std::uint64_t at = 0; at < bytes; at += kBlockText) {
    const std::uint64_t n = std::min(kBlockText, bytes - at);
    umd.Block(n == kBlockText ? whole : Zlib(block.substr(0, n)), 0x4000);
  }
  umd.Chunk(0x81, U32(0x3003)).Block(U32(0x4000), 0x3003);
  umd.Chunk(0x0C, U32(0));
  return umd.Bytes();
}

// `count` chapter offsets that alternate between 0 and `span`: chapters of
// span bytes each, every other one empty.
std::vector<std::uint32_t> Alternating(std::size_t count, std::uint32_t span) {
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < count; ++i) offsets.push_back(i % 2 == 0 ? 0 : span);
  return offsets;
}

std::vector<std::string> OneJar(const std::string& folder, const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
  test::WriteZip(folder + "/" + name, entries);
  return {name};
}

// A JAR of layout 0 whose manifest is replaced.
std::vector<std::pair<std::string, std::string>> JarWithManifest(const std::string& manifest,
                                                                 int model = 0) {
  test::JarSource source;
  source.Model = model;
  source.Chapters = {{"第一章", "甲"}, {"第二章", "乙"}};
  auto entries = test::JarEntries(source);
  entries.front().second = manifest;
  return entries;
}

// A JAR of a line-based layout whose index goes on with 30 million empty
// lines: a 60 KB file that would list millions of chapters.
std::vector<std::pair<std::string, std::string>> JarWithLongIndex(int model,
                                                                  const std::string& index) {
  test::JarSource source;
  source.Model = model;
  source.Chapters = {{"第一章", "甲"}};
  auto entries = test::JarEntries(source);
  for (auto& [name, bytes] : entries)
    if (name == index) bytes += Utf16Le(std::string(30 << 20, '\n'));
  return entries;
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
      // A chapter past what one entry may hold is no damage to skip: the book
      // cannot be converted whole.
      {.Name = "jar-chapter-inflates-to-1GiB",
       .Make =
           [](auto& f) {
             return OneZip(f, "a.jar",
                           JarWithFirstChapter(test::DeflateBombEntry("c1.txt", 1024, 1u << 30)));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large"}},
      {.Name = "jar-chapter-lies-about-its-size",
       .Make =
           [](auto& f) {
             return OneZip(f, "a.jar",
                           JarWithFirstChapter(test::DeflateBombEntry("c1.txt", 1024, 100)));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large"}},
      {"jar-dot-dot-names",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       TitleLineJar({"../../逃出", "/etc/逃出"}, {"../../evil.txt", "/abs.txt"},
                                    {"../../evil.txt", "/abs.txt"}));
       },
       {{".._.._逃出.txt", test::Gbk("正文\r\n")}, {"_etc_逃出.txt", test::Gbk("正文\r\n")}}},
      {"jar-gbk-names",
       [](auto& f) {
         return OneZip(f, "a.jar",
                       TitleLineJar({"第一章"}, {"第一章.txt"}, {test::Gbk("第一章.txt")}));
       },
       {{"第一章.txt", test::Gbk("正文\r\n")}}},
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
      {.Name = "file-gone-before-reading",
       .Make =
           [](auto&) {
             return std::vector<std::string>{"gone.umd", "gone.jar"};
           },
       .Expect = Outcome::Missing,
       .Reasons = {"No such file or directory"}},
      // Text past the book limit fails the book instead of being cut off.
      {.Name = "umd-text-past-the-limit",
       .Make = [](auto& f) { return One(f, "bomb.umd", UmdBomb()); },
       .Expect = Outcome::Refused,
       .Reasons = {"too large"}},
      {.Name = "umd-one-chapter-of-exactly-the-text-limit",
       .Make =
           [](auto& f) {
             return One(f, "a.umd", UmdOfRepeatedText("a", std::uint64_t{256} << 20, {0}));
           },
       .Expect = Outcome::Converted,
       .Archive = "a.umd.zip",
       .OutputBytes = std::uint64_t{128} << 20,
       .Heavy = true},
      {.Name = "umd-240MiB-chapter-as-utf16",
       .Make =
           [](auto& f) {
             return One(f, "a.umd", UmdOfRepeatedText("文", std::uint64_t{240} << 20, {0}));
           },
       .Expect = Outcome::Converted,
       .Settings = {"TextFormat=1"},
       .Archive = "a.umd.zip",
       .OutputBytes = (std::uint64_t{240} << 20) + 2,
       .Heavy = true},
      {.Name = "umd-240MiB-chapter-into-big5",
       .Make =
           [](auto& f) {
             return One(f, "a.umd", UmdOfRepeatedText("文", std::uint64_t{240} << 20, {0}));
           },
       .Expect = Outcome::Converted,
       .Settings = {"CodePageOut=big5"},
       .Archive = "a.umd.zip",
       .OutputBytes = std::uint64_t{240} << 20,
       .Heavy = true},
      // Offsets that fall back make the same 64 MiB span a chapter again and
      // again: merged, that passes what a book may write.
      {.Name = "umd-64MiB-chapters-merged-by-count",
       .Make =
           [](auto& f) {
             return One(f, "a.umd",
                        UmdOfRepeatedText("文", 64u << 20, Alternating(140, 64u << 20)));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large", "out of memory"},
       .Settings = {"TextMerge=1", "TextMergeChapter=1000"},
       .Heavy = true},
      {.Name = "umd-64MiB-chapters-all-in-one",
       .Make =
           [](auto& f) {
             return One(f, "a.umd",
                        UmdOfRepeatedText("文", 64u << 20, Alternating(140, 64u << 20)));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large", "out of memory"},
       .Settings = {"TextMerge=3"},
       .Heavy = true},
      {.Name = "umd-255MiB-chapters-repeated",
       .Make =
           [](auto& f) {
             return One(f, "a.umd",
                        UmdOfRepeatedText("文", 255u << 20, Alternating(40, 255u << 20)));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large", "out of memory"},
       .Heavy = true},
      {.Name = "umd-255MiB-chapters-repeated-loose",
       .Make =
           [](auto& f) {
             return One(f, "a.umd",
                        UmdOfRepeatedText("文", 255u << 20, Alternating(40, 255u << 20)));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large", "out of memory"},
       .Settings = {"TextCompress=1"},
       .Heavy = true},
      {.Name = "umd-1200000-chapters",
       .Make =
           [](auto& f) {
             std::vector<std::uint32_t> offsets(1200000);
             for (std::size_t i = 0; i < offsets.size(); ++i)
               offsets[i] = static_cast<std::uint32_t>(2 * i);
             return One(f, "a.umd",
                        UmdOfRepeatedText("文", 2 * offsets.size(), offsets,
                                          std::vector<std::string>(offsets.size(), "章")));
           },
       // Every chapter has the same title: the last one's file is what stays.
       .MustHold = {{"章.txt", test::Gbk("文")}},
       .Archive = "a.umd.zip",
       .Heavy = true},
      {.Name = "jar-manifest-of-millions-of-line-breaks",
       .Make =
           [](auto& f) {
             return OneJar(
                 f, "a.jar",
                 JarWithManifest(test::Manifest("TolvexBook") + std::string(40 << 20, '\n')));
           },
       .MustHold = {{"第一章.txt", test::Gbk("甲")}, {"第二章.txt", test::Gbk("乙")}},
       .Expect = Outcome::Converted},
      {.Name = "jar-manifest-of-millions-of-commas",
       .Make =
           [](auto& f) {
             return OneJar(f, "a.jar",
                           JarWithManifest("MIDlet-1: " + std::string(40 << 20, ',') + "\r\n"));
           },
       .Expect = Outcome::Refused,
       .Reasons = {"not a JAR e-book of a known layout"}},
      {.Name = "jar-index-of-millions-of-line-breaks",
       .Make = [](auto& f) { return OneJar(f, "a.jar", JarWithLongIndex(1, "index.txt")); },
       .Expect = Outcome::Refused,
       .Reasons = {"too large"}},
      {.Name = "jar-title-lines-of-millions-of-line-breaks",
       .Make =
           [](auto& f) { return OneJar(f, "a.jar", JarWithLongIndex(8, "ebook/txt/index.txt")); },
       .Expect = Outcome::Refused,
       .Reasons = {"too large"}},
      // One 1 MiB entry named 4,000 times: 4 GB held for a 20 KB file.
      {.Name = "jar-one-large-entry-listed-4000-times",
       .Make =
           [](auto& f) {
             std::string index =
                 test::JavaString("1") + test::JavaString("书") + test::JavaString("4000");
             for (int i = 0; i < 4000; ++i) index += test::JavaString("c1.txt,1,章");
             std::string text = "\xFF\xFE";
             while (text.size() < (1u << 20)) text += Utf16Le("文");
             return OneJar(f, "a.jar",
                           {{"META-INF/MANIFEST.MF", test::Manifest("TolvexBook")},
                            {"index", index},
                            {"c1.txt", text}});
           },
       .Expect = Outcome::Refused,
       .Reasons = {"too large"}},
      // The JAR format lets a long manifest line go on in the next, which
      // starts with a space; the standard jar tool folds lines so.
      {.Name = "jar-manifest-with-a-continued-line",
       .Make =
           [](auto& f) {
             return OneJar(f, "a.jar",
                           JarWithManifest("Manifest-Version: 1.0\r\nMIDlet-1: Book, /icon.png, "
                                           "Java\r\n Book\r\nMIDlet-Name: Book\r\n",
                                           6));
           },
       .MustHold = {{"第一章.txt", test::Gbk("甲")}, {"第二章.txt", test::Gbk("乙")}},
       .Expect = Outcome::Converted},
      // Another tool's JavaBook chapters: plain UTF-16LE, without "HB".
      {.Name = "jar-javabook-chapters-without-their-header",
       .Make =
           [](auto& f) {
             test::JarSource source;
             source.Model = 6;
             source.Chapters = {{"第一章", "第一章 开始"}, {"第二章", "HB不是头"}};
             auto entries = test::JarEntries(source);
             for (auto& [name, bytes] : entries)
               if (name == "1" || name == "2") bytes = bytes.substr(2);
             return OneJar(f, "a.jar", entries);
           },
       .MustHold = {{"第一章.txt", test::Gbk("第一章 开始")},
                    {"第二章.txt", test::Gbk("HB不是头")}},
       .Expect = Outcome::Converted},
      {.Name = "fifo-named-like-a-book",
       .Make =
           [](const std::string& folder) {
             mkfifo((folder + "/x.umd").c_str(), 0600);
             mkfifo((folder + "/x.jar").c_str(), 0600);
             return std::vector<std::string>{"x.umd", "x.jar"};
           },
       .Expect = Outcome::Refused,
       .Reasons = {"not a regular file"}},
      // A picture section whose block reaches past 2 GiB, in a sparse file:
      // the walk goes on from there, in 64-bit positions.
      {.Name = "umd-sparse-past-2GiB",
       .Make =
           [](const std::string& folder) {
             std::string book = Umd([](UmdTweaks&) {});
             book.resize(book.size() - 9);  // without its end chunk
             book += test::UmdBuilder().Chunk(0x0E, "").BlockHead(0x90000000).Bytes();
             const std::string path = folder + "/sparse.umd";
             test::WriteFileBytes(path, book);
             const std::string far =
                 test::UmdBuilder().Block("a picture").Chunk(0x0C, U32(0)).Bytes();
             std::FILE* file = std::fopen(path.c_str(), "r+b");
             const off_t at = static_cast<off_t>(book.size()) + 0x90000000 - 9;
             const bool written = file && fseeko(file, at, SEEK_SET) == 0 &&
                                  std::fwrite(far.data(), 1, far.size(), file) == far.size();
             if (file) std::fclose(file);
             EXPECT_TRUE(written);
             return std::vector<std::string>{"sparse.umd"};
           },
       .Expect = Outcome::Converted},
      // 81 CJK characters: 243 bytes of name, and more for the archive's.
      {.Name = "umd-with-a-name-near-the-limit",
       .Make =
           [](auto& f) {
             std::string stem;
             for (int i = 0; i < 81; ++i) stem += "长";
             return One(f, stem + ".umd", test::WriteUmd(ThreeChapters()));
           },
       .Expect = Outcome::Converted},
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

// How the books of a run ended, as its log tells.
struct Logged {
  int Converted = 0;  // whole
  int Partial = 0;    // damaged, with their whole chapters
  int Missing = 0;    // not there
};

// The log of a run over names: each file's two lines, in order, then the
// summary. A damaged book converted with the chapters it holds whole counts
// as neither converted nor refused; Either allows it.
Logged ExpectEachFileLoggedOnce(const std::string& out, const std::vector<std::string>& names,
                                Outcome expect) {
  std::size_t at = 0;
  Logged logged;
  const std::string refused = " NO!不支持格式或为图片集!\n";
  const std::string notWritten = " NO!写入失败!\n";
  const std::string missing = " NO!找不到文件!\n";
  for (const std::string& name : names) {
    const std::string processing = "处理 " + name + "\n";
    EXPECT_EQ(out.compare(at, processing.size(), processing), 0) << "at " << name << ":\n" << out;
    at += processing.size();
    const std::string ok = " OK!" + name + "处理完毕! \n";
    const std::string partial = " 残缺!" + name + "处理完毕!（不完整：";
    if (expect == Outcome::Missing) {
      EXPECT_EQ(out.compare(at, missing.size(), missing), 0) << name << ":\n" << out;
      at += missing.size();
      ++logged.Missing;
    } else if (expect != Outcome::Refused && out.compare(at, ok.size(), ok) == 0) {
      at += ok.size();
      ++logged.Converted;
    } else if (expect != Outcome::Converted && out.compare(at, refused.size(), refused) == 0) {
      at += refused.size();
    } else if (expect == Outcome::Either && out.compare(at, notWritten.size(), notWritten) == 0) {
      at += notWritten.size();
    } else if (expect == Outcome::Either && out.compare(at, partial.size(), partial) == 0) {
      at = out.find('\n', at) + 1;
      ++logged.Partial;
    } else {
      ADD_FAILURE() << "not the outcome expected for " << name << ":\n" << out;
      return logged;
    }
  }
  const std::string summary = "完成，";
  EXPECT_EQ(out.compare(at, summary.size(), summary), 0) << out;
  return logged;
}

class HostileFilesTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFilesTest, EachFileConvertsOrIsRefusedTruthfullyAndNothingIsLeftBehind) {
  const HostileCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.Heavy) GTEST_SKIP() << "about the memory limit, which the sanitizers cannot keep";
#endif
  TempDir dir;
  std::filesystem::create_directories(dir / "in");
  std::filesystem::create_directories(dir / "tmp");
  const std::vector<std::string> names = c.Make(dir / "in");

  std::vector<std::string> args = {"-o", "out"};
  for (const std::string& setting : c.Settings) args.insert(args.end(), {"--set", setting});
  for (const std::string& name : names) args.push_back("in/" + name);
  test::ProgramOptions options;
  options.Environment = {"TMPDIR=" + dir / "tmp"};
  // A heavy book is worked through up to what a book may write (merged
  // output streams, so memory no longer ends it early): it gets more time.
  options.TimeLimitSeconds = (c.Heavy ? 2 : 1) * kSecondsPerFile * static_cast<int>(names.size());
#if !defined(__SANITIZE_ADDRESS__)
  options.MemoryLimit = kMemoryLimit;  // the sanitizer's shadow memory needs more room
#endif
  const test::ProgramResult r = test::RunProgram(VELISTO_CONVERT_BIN, args, dir.Path(), options);

  ASSERT_FALSE(r.TimedOut);
  ASSERT_EQ(r.Signal, 0) << r.Err;
  const Logged logged = ExpectEachFileLoggedOnce(r.Out, names, c.Expect);
  const int converted = logged.Converted + logged.Partial;
  const int failed = static_cast<int>(names.size()) - converted;
  EXPECT_EQ(r.ExitCode, failed + logged.Partial == 0 ? 0 : 1) << r.Err;
  EXPECT_NE(
      r.Out.find("格式不支持或为图片集(UMD)：" + std::to_string(failed - logged.Missing) + "\n"),
      std::string::npos)
      << r.Out;
  if (logged.Missing > 0) {
    EXPECT_NE(r.Out.find("找不到文件：" + std::to_string(logged.Missing) + "\n"), std::string::npos)
        << r.Out;
  }
  // Each failed book has its one line on standard error, with the reason.
  std::vector<std::string> errLines;
  for (std::size_t from = 0, end; (end = r.Err.find('\n', from)) != std::string::npos;
       from = end + 1)
    errLines.push_back(r.Err.substr(from, end - from));
  EXPECT_EQ(static_cast<int>(errLines.size()), failed + logged.Partial) << r.Err;
  for (const std::string& line : errLines) {
    EXPECT_EQ(line.rfind("velisto-convert: in/", 0), 0u) << line;
    if (c.Reasons.empty() || line.find(": damaged: ") != std::string::npos) continue;
    bool given = false;
    for (const std::string& reason : c.Reasons)
      given = given || (line.size() >= reason.size() &&
                        line.compare(line.size() - reason.size(), reason.size(), reason) == 0);
    EXPECT_TRUE(given) << line;
  }
  if (c.Expect == Outcome::Converted) {
    EXPECT_FALSE(FilesBelow(dir / "out").empty()) << "a converted book has its output";
  }
  if (converted == 0) {
    EXPECT_EQ(FilesBelow(dir / "out"), std::vector<std::string>{}) << "nothing of a failed book";
  }
  EXPECT_EQ(FilesBelow(dir / "tmp"), std::vector<std::string>{}) << "temporary files left";
  // Output lands in out/ only; the inputs are not touched.
  for (const std::string& file : FilesBelow(dir.Path()))
    EXPECT_TRUE(file.rfind("out/", 0) == 0 || file.rfind("in/", 0) == 0) << file;
  for (const std::string& file : FilesBelow(dir / "out"))
    EXPECT_EQ(file.find(".velisto-"), std::string::npos) << "staging left: " << file;
  if (!c.MustHold.empty() && converted > 0) {
    EXPECT_EQ(ArchiveEntries(dir / ("out/" + c.Archive)), c.MustHold);
  }
  if (c.OutputBytes > 0) {
    EXPECT_EQ(EntryBytes(dir / ("out/" + c.Archive)), c.OutputBytes) << "the whole text written";
  }
  // Beside a JAR the reader may write its descriptor, nothing else.
  std::vector<std::string> allowed = names;
  for (const std::string& name : names)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jar") == 0)
      allowed.push_back(name.substr(0, name.size() - 4) + ".jad");
  for (const std::string& file : FilesBelow(dir / "in"))
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end()) << file;
}

// Merged files are written as their chapters come: one larger than all the
// memory the program may have still converts, whole, loose or in a ZIP.
TEST(MergedOutputTest, AMergedFileLargerThanTheMemoryLimitConvertsWhole) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "about the memory limit, which the sanitizers cannot keep";
#endif
  TempDir dir;
  std::filesystem::create_directories(dir / "in");
  std::filesystem::create_directories(dir / "tmp");
  // 60 chapters of 4 Mi characters: 480 MiB of GBK text, merged into one file.
  constexpr std::uint32_t kSpan = 8u << 20;
  test::WriteFileBytes(dir / "in/a.umd", UmdOfRepeatedText("文", kSpan, Alternating(120, kSpan)));
  constexpr std::uint64_t kMerged = 60 * std::uint64_t{kSpan};
  constexpr std::uint64_t kMemory = 320u << 20;
  std::uint64_t folderBytes = 0;
  for (const char* compress : {"1", "0"}) {
    SCOPED_TRACE(compress);
    test::ProgramOptions options;
    options.Environment = {"TMPDIR=" + dir / "tmp"};
    options.MemoryLimit = kMemory;
    options.TimeLimitSeconds = 240;
    const std::string out = std::string("out") + compress;
    const test::ProgramResult r =
        test::RunProgram(VELISTO_CONVERT_BIN,
                         {"-q", "-o", out, "--set", "TextMerge=3", "--set",
                          std::string("TextCompress=") + compress, "in/a.umd"},
                         dir.Path(), options);
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    if (compress[0] == '1') {
      const std::vector<std::string> files = FilesBelow(dir / out);
      ASSERT_EQ(files.size(), 1u);
      folderBytes = std::filesystem::file_size(dir / (out + "/" + files[0]));
      EXPECT_GT(folderBytes, kMerged);
      EXPECT_LT(folderBytes, kMerged + (1u << 20)) << "the titles and breaks beside the text";
    } else {
      EXPECT_EQ(EntryBytes(dir / (out + "/a.umd.zip")), folderBytes) << "the same text";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFilesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& row) {
                           // "Heavy_" lets ctest label the rows that take long.
                           std::string name =
                               std::string(row.param.Heavy ? "Heavy_" : "") + row.param.Name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace velisto

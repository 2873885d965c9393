// Writes the fuzz targets' seed corpora from the test fixtures' writers.
// Usage: make-fuzz-seeds FUZZ_CORPUS_DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "fix/FixPresets.h"
#include "platform/Charsets.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "support/JarWriter.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace {

using namespace velisto;

// The target's folder is made on demand, so the calls in main depend on no order. Two seeds of one
// target need different names, since the name is the last part of the path.
void Seed(const std::string& dir, const std::string& target, const std::string& name,
          const std::string& bytes) {
  std::filesystem::create_directories(dir + "/" + target);
  test::WriteFileBytes(dir + "/" + target + "/" + name, bytes);
}

// Pieces joined by a separator byte that none of them may hold.
std::string Joined(std::initializer_list<std::string> pieces, char separator) {
  std::string joined;
  for (const std::string& piece : pieces) {
    // A piece holding the separator would be read back as two pieces and shift those after it, so
    // the run ends with status 1; seeds written by then stay on disk. Empty pieces pass and show
    // as two separators in a row.
    if (piece.find(separator) != std::string::npos) {
      std::fprintf(stderr, "a seed's piece holds its separator\n");
      std::exit(1);
    }
    // Compares addresses, not texts: piece refers into the list, so only the first one sits at
    // begin(). Asking whether joined is empty would drop the separator after an empty first piece.
    if (&piece != pieces.begin()) joined += separator;
    joined += piece;
  }
  return joined;
}

// The epub_writer target's header: flags and the modification time.
std::string EpubHeader(bool fixedLayout, std::int64_t modified) {
  std::string header(1, fixedLayout ? '\1' : '\0');
  // Eight bytes, lowest first: 1700000000 is 0x6553F100 and gives 00 F1 53 65 and four zero bytes.
  // The cast to unsigned comes before the shift, so -1 gives eight FF bytes.
  for (int i = 0; i < 8; ++i)
    header += static_cast<char>(static_cast<std::uint64_t>(modified) >> (8 * i));
  return header;
}

test::UmdSource Book() {
  test::UmdSource book;
  book.Chapters = {{"甲", "一二\n三"}, {"乙", "四"}};
  // The cover is a plain word, not image bytes; seeds that need a decodable cover replace it.
  book.Cover = "cover";
  return book;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];

  Seed(dir, "umd_walk", "seed-text-book", test::WriteUmd(Book()));
  test::UmdSource picture = Book();
  // The kind changes before Pictures is set, so the first of these two seeds is written from a
  // picture book whose list this code has not filled. The second adds two images and one entry
  // that is no image.
  picture.Kind = 2;
  Seed(dir, "umd_walk", "seed-picture-book", test::WriteUmd(picture));
  picture.Pictures = {test::Png(), test::Jpeg(), "no picture"};
  Seed(dir, "umd_walk", "seed-picture-blocks", test::WriteUmd(picture));

  Seed(dir, "manifest", "seed-manifest", test::Manifest("javabook.JavaBook"));
  Seed(dir, "manifest", "seed-crlf-bom", "\xEF\xBB\xBFMIDlet-1:A,B,C\r\nMIDlet-Jar-Size: 12\r\n");

  for (int model = 0; model <= 8; ++model) {
    test::JarSource source;
    source.Model = model;
    source.Chapters = {{"一", "甲乙"}, {"二", "丙"}};
    // The entries are taken by position: 0 as the manifest, 1 as the index, 2 as the first
    // chapter. A layout that put them in another order, or had fewer than three, would break the
    // lines below.
    const auto entries = test::JarEntries(source);
    // The target's layout: model byte, index length/16, chapter length/16,
    // manifest length/64 (0: the layout's own), then the bytes.
    const std::string& indexEntry = entries[1].second;
    const std::string& chapter = entries[2].second;
    // Rounds the length up to a multiple of unit: with 16, 17 bytes become 32, while 16 stay 16
    // and none stay none. The header counts in whole units, so without the fill the next part
    // would not start where the count says.
    const auto padded = [](std::string bytes, std::size_t unit, char fill) {
      bytes.resize((bytes.size() + unit - 1) / unit * unit, fill);
      return bytes;
    };
    // Only the index is padded, because the chapter is the last part and nothing has to be found
    // after it.
    const std::string body = padded(indexEntry, 16, '\0') + chapter;
    // The lengths are rounded up to units of 16 and must fit one byte, so an index or chapter may
    // hold at most 255 * 16 = 4080 bytes. The braces make a string of three characters, zero bytes
    // included.
    const std::string head{static_cast<char>(model),
                           static_cast<char>((indexEntry.size() + 15) / 16),
                           static_cast<char>((chapter.size() + 15) / 16)};
    Seed(dir, "jar_index", "seed-model-" + std::to_string(model), head + '\0' + body);
    // The fill is a line break, which leaves the manifest text, and makes the size an exact
    // multiple of 64 for the division below.
    const std::string manifest = padded(entries[0].second, 64, '\n');
    Seed(dir, "jar_index", "seed-manifest-model-" + std::to_string(model),
         head + static_cast<char>(manifest.size() / 64) + manifest + body);
  }

  // convert_book: flags (1 JAR, 2 two jobs, 4 settings file), output options,
  // merge count, merge size, code page and fixing, settings file length, book.
  const std::string umd = test::WriteUmd(Book());
  test::JarSource jar;
  jar.Model = 6;
  jar.Chapters = {{"一", "<p>甲乙</p>"}, {"二", "丙"}};
  std::string jarBytes;
  {
    // WriteJar takes a path, so the archive goes through a scratch file; the block ends the
    // folder's life once the bytes are read.
    test::TempDir scratch;
    test::WriteJar(scratch / "b.jar", jar);
    jarBytes = test::ReadFileBytes(scratch / "b.jar");
  }
  // The explicit 7 is needed: a string made from the literal alone would end at its first zero
  // byte and lose the header.
  Seed(dir, "convert_book", "seed-umd-zip", std::string("\0\0\0\0\0\0\0", 7) + umd);
  // Read by the layout above: flags 2 (two jobs), output options 0B, merge count 2, merge size 1,
  // code page and fixing 1, then a settings length of zero in two bytes.
  Seed(dir, "convert_book", "seed-umd-loose-merged-unicode-two-jobs",
       std::string("\x02\x0B\x02\x01\x01\0\0", 7) + umd);
  Seed(dir, "convert_book", "seed-jar-by-size-fixed",
       std::string("\x01\x08\0\x01\x18\0\0", 7) + jarBytes);
  const std::string settingsFile =
      "Velisto settings 1\n[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\n"
      "\"TextMerge\"=dword:00000003\n\"CodePageOut\"=\"big5\"\n";
  // The settings length is two bytes, low byte first. The high one is fixed at zero, so the text,
  // now 112 bytes, must stay below 256.
  Seed(dir, "convert_book", "seed-settings-file",
       std::string("\x04\0\0\0\0", 5) + static_cast<char>(settingsFile.size()) + '\0' +
           settingsFile + umd);

  // The new output choices: flags byte 0 bit 3 LF breaks; byte 1 bit 7 the
  // high bit of TextFormat; byte 4 bits 5, 6, 7 EPUB, picture books, cover.
  test::UmdSource covered = Book();
  covered.Cover = test::Png();
  const std::string coveredUmd = test::WriteUmd(covered);
  Seed(dir, "convert_book", "seed-umd-epub-cover", std::string("\0\0\0\0\x20\0\0", 7) + coveredUmd);
  // 08 is bit 3 of byte 0 (LF breaks), 82 has bit 7 of byte 1 (the high bit of TextFormat) besides
  // bit 1, and 80 is bit 7 of byte 4 (cover).
  Seed(dir, "convert_book", "seed-umd-utf8-lf-cover-folder",
       std::string("\x08\x82\0\0\x80\0\0", 7) + coveredUmd);
  Seed(dir, "convert_book", "seed-jar-epub-fixed", std::string("\x01\0\0\0\x38\0\0", 7) + jarBytes);
  test::UmdSource album = Book();
  album.Kind = 2;
  album.Cover = test::Jpeg();
  album.Pictures = {test::Png(), test::Jpeg(), test::Gif()};
  Seed(dir, "convert_book", "seed-pictures-cbz",
       std::string("\0\0\0\0\x40\0\0", 7) + test::WriteUmd(album));
  Seed(dir, "convert_book", "seed-pictures-fixed-epub",
       std::string("\0\0\0\0\x60\0\0", 7) + test::WriteUmd(album));
  // Added after the two seeds above are written, so they hold three pictures and this one four;
  // its header equals that of the seed before it.
  album.Pictures.push_back(test::Bmp());
  Seed(dir, "convert_book", "seed-pictures-epub-unshown-cbz",
       std::string("\0\0\0\0\x60\0\0", 7) + test::WriteUmd(album));

  // epub_writer: header, then title, creator, publisher, date, language,
  // identifier, cover, and chapter titles and texts (or pictures) by turns.
  constexpr char kPiece = '\x1E';
  // The empty piece near the end is the title of the second chapter. It has to stay, as titles and
  // texts are told apart only by their turn.
  Seed(dir, "epub_writer", "seed-text-book",
       EpubHeader(false, 1700000000) +
           Joined({"书名", "作者", "出版社", "2007-5-3", "zh-CN", "urn:uuid:0b4c4d3a", test::Png(),
                   "第一章", "一行\r\n二行\n\n三行\r四行", "", "无题之章"},
                  kPiece));
  // Mixes markup characters, bytes that are no valid UTF-8, control characters and blank titles.
  // The text with \xA9 is split before the e, which would otherwise be read as one more hex digit
  // of the escape.
  Seed(dir, "epub_writer", "seed-hostile-texts",
       EpubHeader(false, -1) +
           Joined({"]]>&<\"'", "\xFF\xC0\x80\xED\xA0\x80", "\x01\x7F\xC2\x85\xE2\x80\xA8", "2007年",
                   "zh-TW", "&amp;", test::Bmp(), "\xEF\xBF\xBE\xEF\xBB\xBF",
                   "a]]>b&c<d\xE2\x80\xA9"
                   "e\x0B\xF4\x90\x80\x80",
                   "\t \xE3\x80\x80", "\r\n\r"},
                  kPiece));
  Seed(dir, "epub_writer", "seed-fixed-layout",
       EpubHeader(true, 315532800) + Joined({"画集", "", "", "2007-02-30", "zh", "id", test::Jpeg(),
                                             test::Png(), test::Gif(), test::Bmp(), "no picture"},
                                            kPiece));
  // Ends with an empty cover piece, whereas the next seed stops after the identifier and has no
  // cover piece at all.
  Seed(dir, "epub_writer", "seed-no-chapters",
       EpubHeader(false, 0) + Joined({" ", "", "", "2007", "en-US", "x", ""}, kPiece));
  Seed(dir, "epub_writer", "seed-no-language-tag",
       EpubHeader(false, 0) + Joined({"t", "", "", "", "zh_CN", "x"}, kPiece));

  // settings_file: what a save of the defaults writes, and files by hand.
  {
    test::TempDir scratch;
    RegistryStore store(scratch / "settings.reg");
    store.BaseKey = kVelistoBaseKey;
    SaveSettings(ConversionSettings(), store);
    Seed(dir, "settings_file", "seed-defaults", test::ReadFileBytes(store.FilePath()));
  }
  const std::string config = "[Software\\DarnixSoft\\Velisto\\Config\\";
  // Escapes are doubled here: \\n puts a backslash and an n into the file, while \r\n ends a line
  // of it.
  Seed(dir, "settings_file", "seed-texts",
       "Velisto settings 1\r\n" + config +
           "General]\r\n\"Producers\"=\"我 \\\"M\\\\\\n\"\r\n"
           "\"CodePageOut\"=\"big5\"\r\n\"Blob\"=hex:01,02\r\n" +
           config + "SavePath]\r\n\"SavePath\"=\"/tmp/书\\r\"\r\n" + config +
           "Fixtext]\r\n\"FixRules\"=\"181,Text1=a|b,Text2=x|y,Separator=|\\n115\"\r\n");
  Seed(dir, "settings_file", "seed-wrong-types",
       "Velisto settings 1\n\n" + config +
           "TxtInfo]\n\"TextFormat\"=\"2\"\n\"TextMerge\"=dword:ffffffff\n" + config +
           "General]\n\"CodePageIn\"=dword:00000001\n\"Jobs\"=hex(b):01\n"
           "\"ProducersEmail\"=\"MAKER@example.com\"\n[Other]\n\"\"=\"\"\n");

  // cli_options: arguments joined by NUL bytes.
  Seed(dir, "cli_options", "seed-convert",
       Joined({"-o", "out", "-j", "2", "--set", "TextFormat=2", "--set=OutputFormat=1", "-q",
               "book.umd", "folder"},
              '\0'));
  // The preset's name comes from the table itself, so the seed follows a renaming; the table must
  // not be empty.
  Seed(dir, "cli_options", "seed-fix-rules",
       Joined({"--fix-preset", FixPresets().front().Name, "--fix",
               "181,Text1=a|b,Text2=x|y,Separator=|", "--no-jad", "--skip-existing", "--",
               "-book.jar"},
              '\0'));
  Seed(dir, "cli_options", "seed-code-page-texts",
       Joined({"--set", "AnsiCodePage=950", "--set", "BookTitle=書名", "--set", "TextMerge=9",
               "--list-settings"},
              '\0'));
  Seed(dir, "cli_options", "seed-config-report",
       Joined({"--config=my.reg", "--report", "-", "--from", "-", "-oout", "-qj3"}, '\0'));
  Seed(dir, "cli_options", "seed-velisto-fix",
       Joined({"--utf8", "-r", "115", "-r", "181,Text1=a\\,b,Text2=c", "file.txt"}, '\0'));

  Seed(dir, "text_kind", "seed-detect-utf16",
       std::string("\0\xFF\xFE"
                   "a\0b\0",
                   7));
  // One byte for the target, the byte order mark, ten digits of one byte each, then three UTF-16
  // units: 1 + 2 + 10 + 6 = 19. The digits need a literal of their own, or they would extend the
  // \xFE escape.
  Seed(dir, "text_kind", "seed-length-header",
       std::string("\x07\xFF\xFE"
                   "0000000002\r\0\n\0a\0",
                   19));
  Seed(dir, "text_kind", "seed-gbk", "\x01" + Recode("中文 abc", kCodePageUtf8, kCodePageGbk));

  // One rule record: 181 with texts "a" and "b", then the text.
  Seed(dir, "text_fixer", "seed-replace",
       std::string("\x01\x51\x00\x00\x00|\x01\x01\x00"
                   "ab",
                   11) +
           "abc");
  Seed(dir, "text_fixer", "seed-html",
       std::string("\x01\x56\x00\x00\x00\x00\x00\x00\x00", 9) + "<p>One</p>&amp;<pre> x </pre>");
  // Two records this time: 1 + 2 * 8 = 17 bytes before the text.
  Seed(dir, "text_fixer", "seed-layout",
       std::string("\x02\x0F\x00\x00\x00\x00\x00\x00\x00\x55\x00\x00\x00\x00\x00\x00\x00", 17) +
           "  甲\r\n\r\n\r\n{x;}");

  Seed(dir, "fix_rule_parser", "seed-rule", "181,Text1=a\\,b|c,Text2=x|y,Separator=|,Param3=1");
  Seed(dir, "fix_rule_parser", "seed-hex-separator", "181,Separator=0xFF,Text1=a");
  return 0;
}

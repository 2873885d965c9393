/*
 * Exercises the settings store from single values up to the converter program. Tests either write
 * through a RegistryStore or lay down raw file bytes, then compare what the store reads back with
 * the bytes left on disk. SaveSettings and LoadSettings carry a ConversionSettings record through
 * the same store, where section names are resolved from CurrentKey. LoadSettingsFile is tried
 * directly for which files it accepts, then through a store for what a refusal leaves on disk. The
 * last test runs the converter against a stored file.
 */
#include <errno.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/SettingsFile.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::TempDir;

// The folder is declared before the store, because the store's path is built from it and it must
// outlive the store. Nothing creates config/velisto here: a write through the store makes the
// missing folders, while a test that lays down raw bytes has to create them first.
class RegistryStoreTest : public ::testing::Test {
 protected:
  RegistryStoreTest() : store(dir / "config/velisto/settings.reg") {
    store.BaseKey = kVelistoBaseKey;
    store.CurrentKey = store.BaseKey;
  }
  TempDir dir;
  RegistryStore store;
};

TEST_F(RegistryStoreTest, ValuesRoundTripByTypeAndKey) {
  EXPECT_EQ(store.WriteInt("Config", "OpenDialog", 1), 1);
  EXPECT_EQ(store.WriteString("", "OpenPath", "书"), 1);
  EXPECT_EQ(store.WritePath("Config\\SavePath", "SavePath", "/home/me/输出"), 1);
  // A negative number is kept as its 32-bit two's complement: 2^32 - 5 is 4294967291, which the
  // file shows as dword:fffffffb.
  EXPECT_EQ(store.WriteInt("Config", "Negative", -5), 1);
  // Texts of several lines, such as a rule list, stay on one line of the file.
  EXPECT_EQ(store.WriteString("Config\\Fixtext", "FixRules", "115\n181,Text1=\\\r\n\"x\n"), 1);

  EXPECT_EQ(store.ReadString("Config\\Fixtext", "FixRules", ""), "115\n181,Text1=\\\r\n\"x\n");
  EXPECT_EQ(store.ReadInt("Config", "OpenDialog", 0), 1);
  EXPECT_EQ(store.ReadInt("Config", "Negative", 0), -5);
  EXPECT_EQ(store.ReadString("", "OpenPath", "x"), "书");
  EXPECT_EQ(store.ReadPath("Config\\SavePath", "SavePath", "x"), "/home/me/输出");
  // Another key, another name, another type: the default.
  EXPECT_EQ(store.ReadInt("", "OpenDialog", 7), 7);
  EXPECT_EQ(store.ReadInt("Config", "Missing", 7), 7);
  EXPECT_EQ(store.ReadString("Config", "OpenDialog", "text"), "text");
  EXPECT_EQ(store.ReadInt("", "OpenPath", 9), 9);

  const std::string file = test::ReadFileBytes(store.FilePath());
  // Names are written sorted within a section, so Negative precedes OpenDialog although it was
  // stored later. The header is part of the text compared, which also rules out a value in front
  // of Negative.
  EXPECT_THAT(file, ::testing::HasSubstr("[Software\\DarnixSoft\\Velisto\\Config]\n"
                                         "\"Negative\"=dword:fffffffb\n"
                                         "\"OpenDialog\"=dword:00000001\n"));
  // Line breaks, carriage returns, quotes and backslashes become two-character escapes. The stored
  // text has one backslash before CR LF, which gives \\\r\n in the file, and the quote before x
  // gives \".
  EXPECT_THAT(file, ::testing::HasSubstr("\"FixRules\"=\"115\\n181,Text1=\\\\\\r\\n\\\"x\\n\"\n"));
}

// ReadInt accepts the dword form and neither parses digits held as text nor narrows an eight-byte
// value, so two of the three entries give the default 0.
TEST_F(RegistryStoreTest, NumbersStoredAsTextOrEightBytesReadAsTheDefault) {
  std::filesystem::create_directories(dir / "config/velisto");
  test::WriteFileBytes(store.FilePath(),
                       "Velisto settings 1\r\n"
                       "[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\r\n"
                       "\"TextFormat\"=\"1\"\r\n"
                       "\"TextMerge\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                       "\"TextNameWay\"=dword:00000002\r\n");
  store.CurrentKey = store.BaseKey + "\\Config";
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextFormat", 0), 0);
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextMerge", 0), 0);
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextNameWay", 0), 2);
  // An 8-byte value survives a later save untouched.
  store.WriteInt("TxtInfo", "TextCompress", 1);
  // The expected entry ends in a bare LF while the original ended in CR LF, so the file really was
  // rewritten and the entry was carried over, not merely left in place.
  EXPECT_THAT(test::ReadFileBytes(store.FilePath()),
              ::testing::HasSubstr("\"TextMerge\"=hex(b):01,00,00,00,00,00,00,00\n"));
}

TEST_F(RegistryStoreTest, MalformedFileReadsAsDefaultsAndStaysUntilTheNextSave) {
  std::filesystem::create_directories(dir / "config/velisto");
  const std::string broken =
      "Velisto settings 1\n[Software\\DarnixSoft\\Velisto]\n\"OpenPath\"=\"unterminated\n";
  for (const std::string& content : {broken, std::string("not our file"), std::string("")}) {
    test::WriteFileBytes(store.FilePath(), content);
    ConversionSettings record;
    LoadSettings(record, store, true);
    // 10 is what a load fills in when the file has no such value. A new record starts at 512,
    // written as dword:00000200 in the layout test, so the 10 also proves that LoadSettings set
    // the field.
    EXPECT_EQ(record.TextMergeSize, 10);
    EXPECT_EQ(store.ReadString("", "OpenPath", "default"), "default");
    EXPECT_EQ(test::ReadFileBytes(store.FilePath()), content) << "reading never rewrites";
  }
  store.CurrentKey = store.BaseKey;
  // A malformed file may be replaced by a save, in contrast to a refused one, where a write
  // answers 0.
  EXPECT_EQ(store.WriteInt("Config", "OpenDialog", 1), 1);
  EXPECT_EQ(store.ReadInt("Config", "OpenDialog", 0), 1);
}

TEST_F(RegistryStoreTest, SavesAtomicallyAndUnreachableFilesFailQuietly) {
  store.WriteInt("Config", "OpenDialog", 1);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir / "config/velisto"))
    files.push_back(e.path().filename());
  EXPECT_THAT(files, ::testing::ElementsAre("settings.reg")) << "no temporary file is left";

  // A regular file stands where a folder is needed, so the path cannot be created whatever rights
  // the user running the tests has. Changed permissions would not stop root.
  test::WriteFileBytes(dir / "blocker", "x");
  RegistryStore unreachable(dir / "blocker/velisto/settings.reg");
  EXPECT_EQ(unreachable.WriteInt("Config", "OpenDialog", 1), 0);
  EXPECT_EQ(unreachable.ReadInt("Config", "OpenDialog", 3), 3);
}

TEST_F(RegistryStoreTest, SettingsSurviveASaveAndALoad) {
  ConversionSettings saved;
  saved.TextFormat = 1;
  saved.TextMergeSize = 64;
  saved.CodePageOut = "big5";
  saved.SavePath = "/data/书";
  saved.Producers = "某人";
  SaveSettings(saved, store);

  ConversionSettings loaded;
  LoadSettings(loaded, store, true);
  EXPECT_EQ(loaded.TextFormat, 1);
  EXPECT_EQ(loaded.TextMergeSize, 64);
  EXPECT_EQ(loaded.CodePageOut, "big5");
  EXPECT_EQ(loaded.SavePath, "/data/书");
  EXPECT_EQ(loaded.Producers, "某人");

  ConversionSettings withoutText;
  // With the last argument false, the stored big5 is passed over and CodePageOut reads default,
  // while TextMergeSize is still loaded. The flag therefore does not cover every setting whose
  // name begins with Text.
  LoadSettings(withoutText, store, false);
  EXPECT_EQ(withoutText.CodePageOut, "default") << "text options only when asked";
  EXPECT_EQ(withoutText.TextMergeSize, 64);
}

TEST_F(RegistryStoreTest, ProducerNamesOnceStoredAreKept) {
  ConversionSettings first;
  first.Producers = "Alice";
  first.ProducersEmail = "alice@example.org";
  SaveSettings(first, store);

  ConversionSettings second;
  second.Producers = "Bob";
  second.ProducersEmail = "bob@example.org";
  // The first record's name and address are already in the file, so this save must leave both as
  // they are. Other settings have no such protection: a later test overwrites a stored TextFormat
  // of 1 with 2.
  SaveSettings(second, store);

  ConversionSettings fresh;
  LoadSettings(fresh, store, true);
  EXPECT_EQ(fresh.Producers, "Alice");
  EXPECT_EQ(fresh.ProducersEmail, "alice@example.org");

  ConversionSettings own;
  own.Producers = "Carol";
  LoadSettings(own, store, true);
  EXPECT_EQ(own.Producers, "Carol") << "a record's own name is not replaced by loading";

  ConversionSettings maker;
  // The text maker counts as a placeholder, not as a name, so the stored name replaces it.
  maker.Producers = "maker";
  LoadSettings(maker, store, true);
  EXPECT_EQ(maker.Producers, "Alice");
}

// A user's file may hold what this version does not know: values of a later
// version, or of keys of its own. A save keeps every one of them.
TEST_F(RegistryStoreTest, ASaveKeepsValuesAndSectionsItDoesNotKnow) {
  std::filesystem::create_directories(dir / "config/velisto");
  const std::string unknown =
      "[Software\\DarnixSoft\\Velisto\\Config\\Later]\n"
      "\"Colour\"=\"teal\"\n"
      "\"Count\"=dword:0000002a\n";
  const std::string known =
      "[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\n"
      "\"Sparkle\"=hex:01,02\n"
      "\"TextFormat\"=dword:00000001\n";
  test::WriteFileBytes(store.FilePath(), "Velisto settings 1\n\n" + unknown + "\n" + known);
  ConversionSettings stored;
  LoadSettings(stored, store, true);
  // Stops here if the file was not accepted: a malformed file reads as defaults and would be
  // replaced by the save, so the checks below would blame the wrong step.
  ASSERT_EQ(stored.TextFormat, 1);
  stored.TextFormat = 2;
  SaveSettings(stored, store);

  const std::string file = test::ReadFileBytes(store.FilePath());
  EXPECT_THAT(file, ::testing::HasSubstr(unknown)) << "an unknown section with its values";
  EXPECT_THAT(file, ::testing::HasSubstr("\"Sparkle\"=hex:01,02\n")) << "an unknown value";
  EXPECT_THAT(file, ::testing::HasSubstr("\"TextFormat\"=dword:00000002\n"));
  store.CurrentKey = store.BaseKey + "\\Config";
  EXPECT_EQ(store.ReadString("Later", "Colour", ""), "teal");
  EXPECT_EQ(store.ReadInt("Later", "Count", 0), 42);
}

// The keys a save writes, as a user's file has held them: every section,
// value name and type stays as it is.
TEST_F(RegistryStoreTest, ASaveWritesTheStoredLayoutExactly) {
  ConversionSettings record;
  // A path setting has no fixed default text, so one is given to make the expected bytes known.
  record.SavePath = "/save";
  SaveSettings(record, store);
  // The whole file is compared, so a new stored setting fails here until it is listed. Sections
  // and names are in byte order, where capitals come before small letters: bBookTitle and
  // bFilename follow PhoneType. JarSplitLength and TextMergeSize show 512 as 00000200.
  EXPECT_EQ(test::ReadFileBytes(store.FilePath()),
            "Velisto settings 1\n"
            "\n[Software\\DarnixSoft\\Velisto\\Config\\ChmInfo]\n"
            "\"BackColor\"=dword:00edffff\n"
            "\"DeleteHhp\"=dword:00000001\n"
            "\"TextColor\"=dword:00000000\n"
            "\"TextHight\"=dword:0000000a\n"
            "\n[Software\\DarnixSoft\\Velisto\\Config\\Fixtext]\n"
            "\"FixRules\"=\"\"\n"
            "\"FixText\"=dword:00000001\n"
            "\"Htm2Txt\"=dword:00000001\n"
            "\n[Software\\DarnixSoft\\Velisto\\Config\\General]\n"
            "\"BookFormat\"=dword:00000000\n"
            "\"CodePageIn\"=\"default\"\n"
            "\"CodePageOut\"=\"default\"\n"
            "\"EpubWriting\"=dword:00000000\n"
            "\"ExistingBooks\"=dword:00000000\n"
            "\"Jobs\"=dword:00000000\n"
            "\"OutputFormat\"=dword:00000000\n"
            "\"PictureBooks\"=dword:00000000\n"
            "\"Producers\"=\"\"\n"
            "\"ProducersEmail\"=\"\"\n"
            "\"WriteJad\"=dword:00000001\n"
            "\n[Software\\DarnixSoft\\Velisto\\Config\\JarInfo]\n"
            "\"JarSplit\"=dword:00000000\n"
            "\"JarSplitLength\"=dword:00000200\n"
            "\"PhoneType\"=dword:00000000\n"
            "\"bBookTitle\"=dword:00000001\n"
            "\"bFilename\"=dword:00000001\n"
            "\n[Software\\DarnixSoft\\Velisto\\Config\\SavePath]\n"
            "\"SaveFlag\"=dword:00000000\n"
            "\"SavePath\"=\"/save\"\n"
            "\n[Software\\DarnixSoft\\Velisto\\Config\\TxtInfo]\n"
            "\"TextCompress\"=dword:00000000\n"
            "\"TextCover\"=dword:00000000\n"
            "\"TextFormat\"=dword:00000000\n"
            "\"TextLineBreak\"=dword:00000000\n"
            "\"TextMerge\"=dword:00000000\n"
            "\"TextMergeChapter\"=dword:00000001\n"
            "\"TextMergeSize\"=dword:00000200\n"
            "\"TextNameWay\"=dword:00000000\n");
}

// The file is opened without waiting and looked at before a byte is read:
// what is not a regular file, or is larger than 1 MiB, is refused, and a
// store never replaces what it refused.
TEST(SettingsFileTest, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  TempDir dir;
  const std::string header = "Velisto settings 1\n[Software\\A]\n\"N\"=dword:00000001\n";
  // Padding with line breaks keeps the text valid while the size comes to exactly 1048576 bytes,
  // the largest accepted; over.reg has one byte more.
  test::WriteFileBytes(dir / "full.reg", header + std::string((1 << 20) - header.size(), '\n'));
  test::WriteFileBytes(dir / "over.reg", header + std::string((1 << 20) + 1 - header.size(), '\n'));
  test::WriteFileBytes(dir / "line.reg", "Velisto settings 1\n[");
  // Growing the file with truncate gives it a size of 300 MiB without writing that much. The added
  // part reads as zero bytes and has no line break, so a reader that fetched a line before
  // checking the size would take in all of it.
  ASSERT_EQ(truncate((dir / "line.reg").c_str(), off_t{300} << 20), 0);
  // No process has this pipe open for writing, so a plain blocking open for reading would hang the
  // test.
  ASSERT_EQ(mkfifo((dir / "fifo.reg").c_str(), 0600), 0);
  test::WriteFileBytes(dir / "other.reg", "not ours");
  const struct {
    std::string path;
    SettingsFileState state;
    const char* reason;
  } cases[] = {
      {dir / "full.reg", SettingsFileState::Read, ""},
      {dir / "over.reg", SettingsFileState::Refused, "larger than 1 MiB"},
      {dir / "line.reg", SettingsFileState::Refused, "larger than 1 MiB"},
      {dir / "fifo.reg", SettingsFileState::Refused, "not a regular file"},
      {dir.Path(), SettingsFileState::Refused, "a folder, not a settings file"},
      {"/dev/zero", SettingsFileState::Refused, "not a regular file"},
      {dir / "missing.reg", SettingsFileState::CannotOpen, "No such file or directory"},
      {dir / "other.reg", SettingsFileState::Malformed,
       "not a Velisto settings file (its first line is not \"Velisto settings 1\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const SettingsFileRead read = LoadSettingsFile(c.path);
    EXPECT_EQ(read.State, c.state);
    EXPECT_EQ(read.Reason, c.reason);
    EXPECT_EQ(read.Keys.size(), c.state == SettingsFileState::Read ? 1u : 0u);
  }
  const std::string other = "Software\\B";
  // The optional second argument restricts the result to one key; full.reg has Software\A and not
  // Software\B, so nothing is left.
  EXPECT_TRUE(LoadSettingsFile(dir / "full.reg", &other).Keys.empty()) << "only the key asked";
}

TEST(SettingsFileTest, AStoreNeitherReadsNorReplacesARefusedFileAndWarnsOnce) {
  TempDir dir;
  const std::string fifo = dir / "fifo.reg", large = dir / "large.reg", folder = dir / "folder";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  RegistryStore writer(large);
  writer.BaseKey = kVelistoBaseKey;
  ConversionSettings saved;
  saved.TextMergeSize = 64;
  SaveSettings(saved, writer);
  const std::string valid = test::ReadFileBytes(large);
  // large.reg starts with a real save holding 64 for TextMergeSize and is then padded to one byte
  // past the limit. Had the store read it, the load below would yield 64 and not 10.
  test::WriteFileBytes(large, valid + std::string((1 << 20) + 1 - valid.size(), '\n'));
  std::filesystem::create_directory(folder);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{fifo, "not a regular file"},
               {large, "larger than 1 MiB"},
               {folder, "a folder, not a settings file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RegistryStore store(c.path);
    store.BaseKey = kVelistoBaseKey;
    ::testing::internal::CaptureStderr();
    ConversionSettings loaded;
    LoadSettings(loaded, store, true);
    EXPECT_EQ(loaded.TextMergeSize, 10) << "the default";
    EXPECT_EQ(store.WriteInt("TxtInfo", "TextMergeSize", 5), 0);
    SaveSettings(saved, store);
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The captured text must equal a single line, although a load, a write and a save all ran.
    // program_invocation_short_name is a GNU extension from errno.h and gives the program's name
    // without its folder.
    EXPECT_EQ(told, std::string(program_invocation_short_name) + ": warning: " + c.path + ": " +
                        c.reason + "; the default settings are used\n");
  }
  // A save that renamed a new file over the path would have turned the pipe into a regular file.
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(std::filesystem::file_size(large), (1u << 20) + 1) << "left as it was";
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(StoredSettingsCliTest, ConvertStartsFromStoredSettingsAndSetOverrides) {
  TempDir dir;
  RegistryStore store(dir / ".config/velisto/settings.reg");
  store.BaseKey = kVelistoBaseKey;
  ConversionSettings stored;
  LoadSettings(stored, store, true);
  stored.TextCompress = 1;  // loose files instead of a ZIP
  SaveSettings(stored, store);
  test::UmdSource book;
  book.Chapters = {{"甲", "一\n"}};
  test::WriteFileBytes(dir / "book.umd", test::WriteUmd(book));

  EXPECT_EQ(test::RunProgram(VELISTO_CONVERT_BIN, {"-o", "out", "book.umd"}, dir.Path()).ExitCode,
            0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out/book"));
  // Same input and same stored file: the option overrides TextCompress for this run, and the
  // result is a ZIP next to the folder of the first run.
  EXPECT_EQ(test::RunProgram(VELISTO_CONVERT_BIN,
                             {"-o", "out", "--set", "TextCompress=0", "book.umd"}, dir.Path())
                .ExitCode,
            0);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out/book.umd.zip"));
}

}  // namespace
}  // namespace velisto

/*
 * Holds the one table that describes the settings, and the lookups over it. Small builder
 * functions make a row, chained calls add its range, names, meaning and storage place, and the
 * result is a constant array that lives as long as the program, so pointers and spans into it stay
 * valid. The ConversionSettings constructor writes each row's Default through SetValue, and
 * SettingsStorage.cpp walks the same rows to load and save. A null text in a value stands for the
 * save folder, which TextOf works out when asked.
 */
#include "settings/SettingsTable.h"

#include <strings.h>

#include <array>

namespace velisto {
namespace {

using S = ConversionSettings;

constexpr char kCarried[] =
    "kept in the settings file as it was stored; a conversion never reads it";

// Makes a row for an int field. The text half of Default is "" and not null, because TextOf reads
// null as the save folder.
constexpr Setting Num(const char* name, int S::*member, int fallback) {
  Setting s;
  s.Name = name;
  s.Type = SettingType::Number;
  s.Number = member;
  s.Default = {fallback, ""};
  return s;
}
constexpr Setting Txt(const char* name, std::string S::*member, const char* fallback = "") {
  Setting s;
  s.Name = name;
  s.Type = SettingType::Text;
  s.Text = member;
  s.Default = {0, fallback};
  return s;
}
// The save folder: a path, by default in the user's home folder.
constexpr Setting Folder(const char* name, std::string S::*member) {
  // The null default defers the path to run time: it depends on HOME, which a compile-time table
  // cannot hold. Type then changes from Text to Path, which sends loads and saves through ReadPath
  // and WritePath.
  Setting s = Txt(name, member, nullptr);
  s.Type = SettingType::Path;
  return s;
}
constexpr Setting Carried(Setting s) { return s.UsedAs(SettingUse::CarriedOnly).Means(kCarried); }

// Lets WhenAbsent take a bare number, as in the TextMergeSize row, where 10 stands in for the
// default of 512 when a file lacks the value.
constexpr SettingValueOf Number(int n) { return {n, ""}; }
constexpr SettingValueOf Text(const char* text) { return {0, text}; }

// The code pages of old books' byte texts and the scripts the simplified/
// traditional mapping knows (text/ChineseScript); a value may join words.
constexpr std::string_view kSourceScripts[] = {"default", "gbk",    "big5",
                                               "utf-8",   "taiwan", "hongkong"};
constexpr std::string_view kWantedScripts[] = {
    "default", "gbk", "big5", "traditional", "taiwan", "taiwan-idioms", "hongkong", "keep"};
// Taiwan's words beside big5 or taiwan ("big5 idioms").
constexpr std::string_view kWantedScriptWords[] = {"idioms"};

// The names of numbers' documented values, as --set takes them.
constexpr NamedValue kSwitch[] = {{0, "no"}, {1, "yes"}, {0, "off"}, {1, "on"}};
// Several names may share a number. NumberNamed accepts each of them, while NameOfNumber gives
// back the first, so the preferred name has to come first: "utf8" reads as 2, and 2 shows as
// "utf-8".
constexpr NamedValue kTextFormats[] = {{kTextFormatAnsi, "ansi"},
                                       {kTextFormatUnicode, "unicode"},
                                       {kTextFormatUtf8, "utf-8"},
                                       {kTextFormatUnicode, "utf-16le"},
                                       {kTextFormatUtf8, "utf8"}};
constexpr NamedValue kLineBreaks[] = {{kLineBreakCrLf, "crlf"}, {kLineBreakLf, "lf"}};
constexpr NamedValue kOutputFormats[] = {{kOutputTxt, "txt"}, {kOutputEpub, "epub"}};
constexpr NamedValue kWritings[] = {{kWritingHorizontal, "horizontal"},
                                    {kWritingVertical, "vertical"}};
constexpr NamedValue kExistingBooks[] = {
    {kExistingNewName, "new-name"}, {kExistingSkip, "skip"}, {kExistingReplace, "replace"}};
constexpr NamedValue kNameWays[] = {
    {0, "title"}, {1, "number-title"}, {2, "number"}, {3, "book-number"}};
// PacksIntoZip tests only for 0, so 5 also gives a folder, but it has no name here and
// NameOfNumber returns "" for it.
constexpr NamedValue kPacking[] = {{0, "zip"}, {1, "folder"}};
constexpr NamedValue kMerging[] = {{0, "none"}, {1, "chapters"}, {2, "size"}, {3, "all"}};

// Rows under this rule are loaded only when the caller asks for text options, yet a save writes
// them regardless.
constexpr StoreRule kTextOption = StoreRule::TextOption;
// Such a row needs a non-null Absent text, because SettingsStorage.cpp passes it to strcasecmp as
// the placeholder.
constexpr StoreRule kUsersOwn = StoreRule::UsersOwn;

// The record's fields in their order; those a conversion reads are listed
// by --list-settings in this order. A record starts with Default; a load
// from a file that lacks a value takes Absent, which differs only where a
// first start has always differed from a new record (the merge size, the
// producer placeholders).
constexpr std::array kSettings = {
    Carried(Txt("Producers", &S::Producers))
        .In("General", nullptr, kUsersOwn)
        .WhenAbsent(Text(kDefaultProducers)),
    Carried(Txt("ProducersEmail", &S::ProducersEmail))
        .In("General", nullptr, kUsersOwn)
        .WhenAbsent(Text(kPlaceholderProducersEmail)),
    Txt("BookTitle", &S::BookTitle)
        .Means("the name every book's output takes (empty: the source file's name)"),
    Carried(Num("BookFormat", &S::BookFormat, 0)).In("General"),
    Num("FixText", &S::FixText, 1)
        .Range(0, 1)
        .Named(kSwitch)
        .Means("1: clean up every chapter with the stored fix rules")
        .In("Fixtext", nullptr, kTextOption),
    Num("Htm2Txt", &S::Htm2Txt, 1)
        .Range(0, 1)
        .Named(kSwitch)
        .Means("1: turn HTML chapters into plain text")
        .In("Fixtext", nullptr, kTextOption),
    Txt("FixRulesText", &S::FixRulesText)
        .UsedAs(SettingUse::RuleList)
        .Means("the stored fix rules, one a line in the syntax of velisto-fix -r")
        .In("Fixtext", "FixRules", kTextOption),
    Txt("CodePageIn", &S::CodePageIn, "default")
        .OneOf(kSourceScripts)
        .Means("old books' byte texts: default (GBK), gbk, big5 or utf-8; and the region a "
               "traditional text is from when simplified: taiwan (as big5 implies) or "
               "hongkong")
        .In("General", nullptr, kTextOption),
    Txt("CodePageOut", &S::CodePageOut, "default")
        .OneOf(kWantedScripts)
        .AlsoJoining(kWantedScriptWords)
        .Means("the wanted script, by words: default or gbk simplified, traditional "
               "(OpenCC's standard forms), taiwan, hongkong, big5 (Big5 ANSI output, "
               "Taiwan's forms), idioms (Taiwan's words too), keep (no mapping)")
        .In("General", nullptr, kTextOption),
    Folder("SavePath", &S::SavePath)
        .Means("the desktop program's save folder (-o here)")
        .In("SavePath"),
    Carried(Num("SaveFlag", &S::SaveFlag, 0)).In("SavePath"),
    Carried(Num("JarSplit", &S::JarSplit, 0)).In("JarInfo"),
    Carried(Num("JarSplitLength", &S::JarSplitLength, 512)).In("JarInfo"),
    Carried(Num("PhoneType", &S::PhoneType, 0)).In("JarInfo"),
    Carried(Num("bFilename", &S::bFilename, 1)).In("JarInfo"),
    Carried(Num("bBookTitle", &S::bBookTitle, 1)).In("JarInfo"),
    Carried(Num("TextHight", &S::TextHight, 10)).In("ChmInfo"),
    Carried(Num("TextColor", &S::TextColor, 0)).In("ChmInfo"),
    Carried(Num("BackColor", &S::BackColor, 0xEDFFFF)).In("ChmInfo"),
    Carried(Num("DeleteHhp", &S::DeleteHhp, 1)).In("ChmInfo"),
    Num("TextFormat", &S::TextFormat, kTextFormatAnsi)
        .Range(0, 2)
        .Named(kTextFormats)
        .Means("TXT encoding: 0 ANSI (GBK), 1 UNICODE (UTF-16LE), 2 UTF-8; others are UNICODE")
        .In("TxtInfo"),
    Num("TextLineBreak", &S::TextLineBreak, kLineBreakCrLf)
        .Range(0, 1)
        .Named(kLineBreaks)
        .Means("line breaks: 0 CR LF, 1 LF")
        .In("TxtInfo"),
    Num("OutputFormat", &S::OutputFormat, kOutputTxt)
        .Range(0, 1)
        .Named(kOutputFormats)
        .Means("book format: 0 TXT, 1 EPUB 3")
        .In("General"),
    Num("EpubWriting", &S::EpubWriting, kWritingHorizontal)
        .Range(0, 1)
        .Named(kWritings)
        .Means("EPUB writing: 0 horizontal, 1 vertical (columns right to left, as in "
               "traditional books)")
        .In("General"),
    Num("PictureBooks", &S::PictureBooks, 0)
        .Range(0, 1)
        .Named(kSwitch)
        .Means("1: UMD picture books become comic archives (CBZ), or EPUB with OutputFormat 1")
        .In("General"),
    Num("TextCover", &S::TextCover, 0)
        .Range(0, 1)
        .Named(kSwitch)
        .Means("1: a book's cover goes beside its TXT files")
        .In("TxtInfo"),
    Num("WriteJad", &S::WriteJad, 1)
        .Range(0, 1)
        .Named(kSwitch)
        .Means("1: a JAR book's descriptor (.jad) is written beside it")
        .In("General"),
    Num("Jobs", &S::Jobs, 0)
        .Range(0, 256)
        .Means("books converted at the same time; 0: one per processor")
        .In("General"),
    Num("ExistingBooks", &S::ExistingBooks, kExistingNewName)
        .Range(0, 2)
        .Named(kExistingBooks)
        .Means("a book whose output exists: 0 written under a new name, 1 skipped, 2 replaced")
        .In("General"),
    Num("TextNameWay", &S::TextNameWay, 0)
        .Range(0, 3)
        .Named(kNameWays)
        .Means("TXT file names: 0 title, 1 number and title, 2 number, 3 book name and number")
        .In("TxtInfo"),
    Num("TextCompress", &S::TextCompress, 0)
        .Range(0, 1)
        .Named(kPacking)
        .Means("0: one ZIP archive per book, 1: a folder per book (any other value too)")
        .In("TxtInfo"),
    Num("TextMerge", &S::TextMerge, 0)
        .Range(0, 3)
        .Named(kMerging)
        .Means("merging: 0 a file per chapter, 1 by chapter count, 2 by size, 3 all in one")
        .In("TxtInfo"),
    Num("TextMergeChapter", &S::TextMergeChapter, 1)
        .Range(1, 100000)
        .Means("chapters per merged file (TextMerge 1)")
        .In("TxtInfo"),
    Num("TextMergeSize", &S::TextMergeSize, 512)
        .Range(1, 1048576)
        .Means("largest merged file in KB (TextMerge 2)")
        .In("TxtInfo")
        .WhenAbsent(Number(10)),
};

// Finds a row by the record field it describes. column points to the Setting member that itself
// holds a pointer into the record, so one template serves number and text fields.
template <typename Member>
const Setting* FindBy(Member S::*Setting::*column, Member S::*field) {
  // A number row sets only Number and a text row only Text, so a null field could match the unset
  // column of an unrelated row.
  if (!field) return nullptr;
  for (const Setting& s : kSettings)
    if (s.*column == field) return &s;
  return nullptr;
}

}  // namespace

std::span<const Setting> AllSettings() { return kSettings; }

// Exact, case-sensitive match on the field's name, not on the name in the file: "FixRulesText"
// finds the rule list, "FixRules" finds nothing.
const Setting* FindSetting(std::string_view name) {
  for (const Setting& s : kSettings)
    if (name == s.Name) return &s;
  return nullptr;
}

const Setting* SettingOf(int S::*field) { return FindBy(&Setting::Number, field); }
const Setting* SettingOf(std::string S::*field) { return FindBy(&Setting::Text, field); }

// Ignores case, so "YES" and "on" both give 1 for a switch. Digits are not parsed: "2" yields no
// value.
std::optional<int> NumberNamed(const Setting& setting, std::string_view name) {
  // Without the length check "un" would match "unicode", since strncasecmp compares just the given
  // count of characters. It needs that count because a string_view may lack a terminator.
  for (const NamedValue& value : setting.Names)
    if (value.Name.size() == name.size() &&
        strncasecmp(value.Name.data(), name.data(), name.size()) == 0)
      return value.Number;
  return std::nullopt;
}

std::string_view NameOfNumber(const Setting& setting, int number) {
  for (const NamedValue& value : setting.Names)
    if (value.Number == number) return value.Name;
  // No name for this number, as for Jobs 4 or TextFormat 7.
  return "";
}

std::vector<std::string_view> ShownValueNames(const Setting& setting) {
  std::vector<std::string_view> shown(setting.Texts.begin(), setting.Texts.end());
  // Keeps a name only if it is the first for its number. For a switch, "no" and "yes" pass, while
  // "off" and "on" are dropped, since NameOfNumber gives "no" for 0 and "yes" for 1.
  for (const NamedValue& value : setting.Names)
    if (NameOfNumber(setting, value.Number) == value.Name) shown.push_back(value.Name);
  return shown;
}

// Gives Default and not Absent: 512 for TextMergeSize, though a file without the value loads 10. A
// field without a row gives 0.
int NumberDefault(int S::*field) {
  const Setting* setting = SettingOf(field);
  return setting ? setting->Default.Number : 0;
}

// An empty text is a real value and stays empty; only null becomes the save folder, worked out
// afresh on each call.
std::string TextOf(SettingValueOf value) { return value.Text ? value.Text : DefaultSavePath(); }

// Stores the value without checking it against the row's range. Path rows take the text branch
// too, and the half of value that does not fit the type is ignored.
void SetValue(ConversionSettings& record, const Setting& setting, SettingValueOf value) {
  if (setting.Type == SettingType::Number)
    record.*setting.Number = value.Number;
  else
    record.*setting.Text = TextOf(value);
}

}  // namespace velisto

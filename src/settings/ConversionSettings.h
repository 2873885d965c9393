#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/FixRule.h"

namespace velisto {

// "Darnix" in the user's home folder.
std::string DefaultSavePath();

// Every option of a conversion and every descriptive field of a book. Each
// number and text field is a row of the settings table (SettingsTable),
// which gives its default, its range and where it is stored; field names
// are the rows' names. Texts are UTF-8, as the settings file holds them. A
// few fields belong
// to other output kinds of the old program; the settings file keeps them, so
// that a user's file loses nothing. A plain value: copies copy every field.
class ConversionSettings {
 public:
  // The table's defaults.
  ConversionSettings();

  // The rules a chapter runs through: HTML to text first (for an HTML chapter
  // when Htm2Txt is set), then a copy of FixRules when FixText is set.
  std::vector<FixRule> BuildRuleArray(bool isHtml) const;

  std::string Producers;
  std::string ProducersEmail;
  std::string BookTitle;
  int BookFormat = 0;
  int FixText = 0;
  int Htm2Txt = 0;
  std::vector<FixRule> FixRules;
  // The user's own clean-up rules, as stored: one rule per line in the
  // syntax of velisto-fix -r, UTF-8. The writer applies them to every chapter
  // when FixText is set (the book's FixRules then are these).
  std::string FixRulesText;
  std::string CodePageIn;
  std::string CodePageOut;
  std::string SavePath;  // a UTF-8 path
  int SaveFlag = 0;
  int JarSplit = 0;
  int JarSplitLength = 0;
  int PhoneType = 0;
  int bFilename = 0;
  int bBookTitle = 0;
  int TextHight = 0;
  int TextColor = 0;
  int BackColor = 0;
  int DeleteHhp = 0;
  int TextFormat = 0;        // 0 ANSI, 2 UTF-8, any other UNICODE (UTF-16LE)
  int TextLineBreak = 0;     // 0 CR LF, 1 LF
  int OutputFormat = 0;      // 0 TXT, 1 EPUB
  int EpubWriting = 0;       // 0 horizontal, 1 vertical (EPUB books of text)
  int PictureBooks = 0;      // 0 refused, 1 converted into comic archives
  int TextCover = 0;         // 1: a book's cover goes beside its TXT files
  int WriteJad = 0;          // 1: a JAR book's descriptor (.jad) is written beside it
  int Jobs = 0;              // books converted at the same time; 0: one per processor
  int ExistingBooks = 0;     // a book whose output exists: 0 new name, 1 skipped, 2 replaced
  int TextNameWay = 0;       // naming rule 0..3
  int TextCompress = 0;      // 0: one ZIP per book; otherwise loose files
  int TextMerge = 0;         // 0 none, 1 by chapters, 2 by size, 3 all in one
  int TextMergeChapter = 0;  // chapters per merged file
  int TextMergeSize = 0;     // kilobytes per merged file
};

// TextFormat values.
inline constexpr int kTextFormatAnsi = 0;
inline constexpr int kTextFormatUnicode = 1;
inline constexpr int kTextFormatUtf8 = 2;

// TextLineBreak values.
inline constexpr int kLineBreakCrLf = 0;
inline constexpr int kLineBreakLf = 1;

// OutputFormat values.
inline constexpr int kOutputTxt = 0;
inline constexpr int kOutputEpub = 1;

// EpubWriting values.
inline constexpr int kWritingHorizontal = 0;
inline constexpr int kWritingVertical = 1;

// ExistingBooks values: what a run does with a book whose output exists
// under the first name it would take.
inline constexpr int kExistingNewName = 0;
inline constexpr int kExistingSkip = 1;
inline constexpr int kExistingReplace = 2;

inline bool WritesEpub(const ConversionSettings& s) { return s.OutputFormat == kOutputEpub; }
// Output in Unicode keeps every character of the source; ANSI output holds
// what the code page holds.
inline bool WritesUnicode(const ConversionSettings& s) {
  return WritesEpub(s) || s.TextFormat != kTextFormatAnsi;
}

// TextCompress: only 0 packs a book into a ZIP archive.
inline bool PacksIntoZip(const ConversionSettings& s) { return s.TextCompress == 0; }

}  // namespace velisto

/*
 * Copies a book's conversion options between records, gives the default save folder and puts
 * together the rules a chapter runs through. Both ways of copying end in the assignment operator,
 * which goes field by field so that it can leave CreateTime alone. BuildRuleArray returns a new
 * vector, so a caller may change the result without touching the record.
 */
#include "settings/ConversionSettings.h"

#include <cstdlib>

namespace velisto {

std::string DefaultSavePath() {
  // An unset HOME and an empty one count alike: /home/user gives /home/user/Darnix, either of
  // those gives /Darnix.
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/Darnix";
}

ConversionSettings::ConversionSettings(std::string projectPath)
    : ProjectPath(std::move(projectPath)) {}

// The default constructor runs first and sets CreateTime to 0, which the assignment then keeps.
// Declaring this constructor also leaves the class without a move constructor, so a record built
// from a moved one is a copy too, with CreateTime 0.
ConversionSettings::ConversionSettings(const ConversionSettings& other) : ConversionSettings() {
  *this = other;
}

ConversionSettings& ConversionSettings::operator=(const ConversionSettings& other) {
  if (this == &other) return *this;
  const std::uint32_t keptCreateTime = CreateTime;
  // A field added to the class needs its line here, or copies silently keep its default.
  ProjectPath = other.ProjectPath;
  BookAuthor = other.BookAuthor;
  BookWhereForm = other.BookWhereForm;
  Producers = other.Producers;
  ProducersEmail = other.ProducersEmail;
  BookTitle = other.BookTitle;
  BookFileName = other.BookFileName;
  Tag14Text = other.Tag14Text;
  LocationUrl = other.LocationUrl;
  LocationName = other.LocationName;
  BookFormat = other.BookFormat;
  Tag20Text = other.Tag20Text;
  Classification = other.Classification;
  SubClass = other.SubClass;
  BookLabel = other.BookLabel;
  HeaderWord = other.HeaderWord;
  CreateTime = keptCreateTime;
  FixText = other.FixText;
  Htm2Txt = other.Htm2Txt;
  FixRules = other.FixRules;
  FixRulesText = other.FixRulesText;
  CodePageIn = other.CodePageIn;
  CodePageOut = other.CodePageOut;
  SavePath = other.SavePath;
  SaveFlag = other.SaveFlag;
  CoverPicture = other.CoverPicture;
  Picture2 = other.Picture2;
  Picture3 = other.Picture3;
  DnxUseCover = other.DnxUseCover;
  DnxNoUseCover = other.DnxNoUseCover;
  JarSplit = other.JarSplit;
  JarSplitLength = other.JarSplitLength;
  PhoneType = other.PhoneType;
  JarFileName = other.JarFileName;
  JarBookTitle = other.JarBookTitle;
  bFilename = other.bFilename;
  bBookTitle = other.bBookTitle;
  JarUseCover = other.JarUseCover;
  JarNoUseCover = other.JarNoUseCover;
  Tag56Value = other.Tag56Value;
  TextHight = other.TextHight;
  TextColor = other.TextColor;
  BackColor = other.BackColor;
  DeleteHhp = other.DeleteHhp;
  ChmUseCover = other.ChmUseCover;
  ChmNoUseCover = other.ChmNoUseCover;
  TextFormat = other.TextFormat;
  TextLineBreak = other.TextLineBreak;
  OutputFormat = other.OutputFormat;
  PictureBooks = other.PictureBooks;
  TextCover = other.TextCover;
  WriteJad = other.WriteJad;
  Jobs = other.Jobs;
  TextNameWay = other.TextNameWay;
  TextCompress = other.TextCompress;
  TextMerge = other.TextMerge;
  TextMergeChapter = other.TextMergeChapter;
  TextMergeSize = other.TextMergeSize;
  UmdUseCover = other.UmdUseCover;
  UmdNoUseCover = other.UmdNoUseCover;
  Tag82Value = other.Tag82Value;
  Tag83Value = other.Tag83Value;
  PdfUseCover = other.PdfUseCover;
  PdfNoUseCover = other.PdfNoUseCover;
  return *this;
}

std::vector<FixRule> ConversionSettings::BuildRuleArray(bool isHtml) const {
  std::vector<FixRule> rules;
  rules.reserve((FixText ? FixRules.size() : 0) + (Htm2Txt ? 1 : 0) + 1);
  if (Htm2Txt && isHtml) {
    FixRule html;
    html.Type = kHtmlToTextRule;
    rules.push_back(html);
  }
  // With both switches on, three FixRules give an HTML chapter four rules and a plain one three;
  // with both off the result is empty.
  if (FixText) rules.insert(rules.end(), FixRules.begin(), FixRules.end());
  return rules;
}

}  // namespace velisto

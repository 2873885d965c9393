/*
 * Lists number and text fields of ConversionSettings in one constant table, so that code can find,
 * read and set a field by its name at run time. Each row joins the name to a member pointer, a
 * range of documented values and a line on what the field means. Num and Txt build the rows, and
 * the functions at the end only look into them, so the spans and pointers they hand out stay valid
 * as long as the program runs.
 */
#include "settings/SettingsFields.h"

#include <array>

namespace velisto {
namespace {

using S = ConversionSettings;

// A named array rather than a literal in each row, since IsCarriedOnly compares its address and
// not its words.
constexpr char kCarried[] = "carried in book projects only; a conversion never reads it";

// The defaults 1 and 0 put min above max, which SettingsField reads as unbounded: BookFormat takes
// any int, while Jobs, with 0 and 256, has 300 out of range. A row with its own meaning has to
// give a range too, as meaning comes last.
constexpr SettingsField Num(const char* name, int S::*member, int min = 1, int max = 0,
                            const char* meaning = kCarried) {
  return {name, member, nullptr, min, max, meaning};
}
// The null number pointer marks the row as text, and 1 and 0 leave it without a range.
constexpr SettingsField Txt(const char* name, std::string S::*member,
                            const char* meaning = kCarried) {
  return {name, nullptr, member, 1, 0, meaning};
}

// The array's size follows from the rows, so a new field needs no count changed. A field without a
// row cannot be found by name, as with FixRulesText, CreateTime and the pictures.
const std::array kFields = {
    Txt("ProjectPath", &S::ProjectPath),
    Txt("BookAuthor", &S::BookAuthor),
    Txt("BookWhereForm", &S::BookWhereForm),
    Txt("Producers", &S::Producers),
    Txt("ProducersEmail", &S::ProducersEmail),
    Txt("BookTitle", &S::BookTitle,
        "the name every book's output takes (empty: the source file's name)"),
    Txt("BookFileName", &S::BookFileName),
    Txt("Tag14Text", &S::Tag14Text),
    Txt("LocationUrl", &S::LocationUrl),
    Txt("LocationName", &S::LocationName),
    Num("BookFormat", &S::BookFormat),
    Txt("Tag20Text", &S::Tag20Text),
    Txt("Classification", &S::Classification),
    Txt("SubClass", &S::SubClass),
    Txt("BookLabel", &S::BookLabel),
    Num("HeaderWord", &S::HeaderWord),
    Num("FixText", &S::FixText, 0, 1, "1: clean up every chapter with the stored fix rules"),
    Num("Htm2Txt", &S::Htm2Txt, 0, 1, "1: turn HTML chapters into plain text"),
    Txt("CodePageIn", &S::CodePageIn,
        "the source text's script: default, gbk, big5 or utf-8"),
    Txt("CodePageOut", &S::CodePageOut,
        "the wanted script: default, gbk (simplified), big5 or traditional"),
    Txt("SavePath", &S::SavePath, "the desktop program's save folder (-o here)"),
    Num("SaveFlag", &S::SaveFlag),
    Num("DnxUseCover", &S::DnxUseCover),
    Num("DnxNoUseCover", &S::DnxNoUseCover),
    Num("JarSplit", &S::JarSplit),
    Num("JarSplitLength", &S::JarSplitLength),
    Num("PhoneType", &S::PhoneType),
    Txt("JarFileName", &S::JarFileName),
    Txt("JarBookTitle", &S::JarBookTitle),
    Num("bFilename", &S::bFilename),
    Num("bBookTitle", &S::bBookTitle),
    Num("JarUseCover", &S::JarUseCover),
    Num("JarNoUseCover", &S::JarNoUseCover),
    Num("Tag56Value", &S::Tag56Value),
    Num("TextHight", &S::TextHight),
    Num("TextColor", &S::TextColor),
    Num("BackColor", &S::BackColor),
    Num("DeleteHhp", &S::DeleteHhp),
    Num("ChmUseCover", &S::ChmUseCover),
    Num("ChmNoUseCover", &S::ChmNoUseCover),
    Num("TextFormat", &S::TextFormat, 0, 2,
        "TXT encoding: 0 ANSI (GBK), 1 UNICODE (UTF-16LE), 2 UTF-8; others are UNICODE"),
    Num("TextLineBreak", &S::TextLineBreak, 0, 1, "line breaks: 0 CR LF, 1 LF"),
    Num("OutputFormat", &S::OutputFormat, 0, 1, "book format: 0 TXT, 1 EPUB 3"),
    Num("PictureBooks", &S::PictureBooks, 0, 1,
        "1: UMD picture books become comic archives (CBZ), or EPUB with OutputFormat 1"),
    Num("TextCover", &S::TextCover, 0, 1, "1: a book's cover goes beside its TXT files"),
    Num("WriteJad", &S::WriteJad, 0, 1, "1: a JAR book's descriptor (.jad) is written beside it"),
    Num("Jobs", &S::Jobs, 0, 256, "books converted at the same time; 0: one per processor"),
    Num("TextNameWay", &S::TextNameWay, 0, 3,
        "TXT file names: 0 title, 1 number and title, 2 number, 3 book name and number"),
    Num("TextCompress", &S::TextCompress, 0, 1,
        "0: one ZIP archive per book, 1: a folder per book (any other value too)"),
    Num("TextMerge", &S::TextMerge, 0, 3,
        "merging: 0 a file per chapter, 1 by chapter count, 2 by size, 3 all in one"),
    Num("TextMergeChapter", &S::TextMergeChapter, 1, 100000,
        "chapters per merged file (TextMerge 1)"),
    Num("TextMergeSize", &S::TextMergeSize, 1, 1048576,
        "largest merged file in KB (TextMerge 2)"),
    Num("UmdUseCover", &S::UmdUseCover),
    Num("UmdNoUseCover", &S::UmdNoUseCover),
    Num("Tag82Value", &S::Tag82Value),
    Num("Tag83Value", &S::Tag83Value),
    Num("PdfUseCover", &S::PdfUseCover),
    Num("PdfNoUseCover", &S::PdfNoUseCover),
};

}  // namespace

std::span<const SettingsField> AllSettingsFields() { return kFields; }

// A copy of a row that took the default meaning still matches; the same words held in another
// string do not.
bool IsCarriedOnly(const SettingsField& field) { return field.Meaning == kCarried; }

const SettingsField* FindSettingsField(std::string_view name) {
  // The match is exact and minds case: "Jobs" is found, "jobs" gives null.
  for (const SettingsField& field : kFields) {
    if (name == field.Name) return &field;
  }
  return nullptr;
}

}  // namespace velisto

#include "settings/SettingsFields.h"

#include <array>

namespace velisto {
namespace {

using S = ConversionSettings;

constexpr SettingsField Num(const char* name, int S::*member) { return {name, member, nullptr}; }
constexpr SettingsField Txt(const char* name, std::string S::*member) {
  return {name, nullptr, member};
}

const std::array kFields = {
    Txt("ProjectPath", &S::ProjectPath),
    Txt("BookAuthor", &S::BookAuthor),
    Txt("BookWhereForm", &S::BookWhereForm),
    Txt("Producers", &S::Producers),
    Txt("ProducersEmail", &S::ProducersEmail),
    Txt("BookTitle", &S::BookTitle),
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
    Num("FixText", &S::FixText),
    Num("Htm2Txt", &S::Htm2Txt),
    Txt("CodePageIn", &S::CodePageIn),
    Txt("CodePageOut", &S::CodePageOut),
    Txt("SavePath", &S::SavePath),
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
    Num("TextFormat", &S::TextFormat),
    Num("TextLineBreak", &S::TextLineBreak),
    Num("OutputFormat", &S::OutputFormat),
    Num("PictureBooks", &S::PictureBooks),
    Num("TextCover", &S::TextCover),
    Num("TextNameWay", &S::TextNameWay),
    Num("TextCompress", &S::TextCompress),
    Num("TextMerge", &S::TextMerge),
    Num("TextMergeChapter", &S::TextMergeChapter),
    Num("TextMergeSize", &S::TextMergeSize),
    Num("UmdUseCover", &S::UmdUseCover),
    Num("UmdNoUseCover", &S::UmdNoUseCover),
    Num("Tag82Value", &S::Tag82Value),
    Num("Tag83Value", &S::Tag83Value),
    Num("PdfUseCover", &S::PdfUseCover),
    Num("PdfNoUseCover", &S::PdfNoUseCover),
};

}  // namespace

std::span<const SettingsField> AllSettingsFields() { return kFields; }

const SettingsField* FindSettingsField(std::string_view name) {
  for (const SettingsField& field : kFields) {
    if (name == field.Name) return &field;
  }
  return nullptr;
}

}  // namespace velisto

/*
 * Maps the record tags of the project index to the settings they carry. A row pairs a tag number
 * with a kind of data and, for plain values, a pointer to a ConversionSettings member, so code
 * that walks the table can reach the field as settings.*pointer. The row order is also the order
 * of writing.
 */
#include "book/IndexTags.h"

#include <array>

namespace velisto {
namespace {

using S = ConversionSettings;

// The helpers set the one member pointer that fits the kind and leave the others null, so check
// Data before using a pointer.
constexpr IndexTag Txt(std::uint16_t tag, std::string S::*field) {
  return {tag, TagData::Text, field};
}
constexpr IndexTag Num(std::uint16_t tag, int S::*field) {
  return {tag, TagData::Number, nullptr, field};
}
constexpr IndexTag Byte(std::uint16_t tag, int S::*field) {
  return {tag, TagData::Byte, nullptr, field};
}
// One picture takes two rows, its bytes and its kind, both pointing at the same member: 21 and 22
// share CoverPicture.
constexpr IndexTag Pic(std::uint16_t tag, TagData data, Picture S::*image) {
  return {tag, data, nullptr, nullptr, image};
}

// The section and total length rows have no member pointer; their content needs its own handling.
// Tag numbers must stay unique, because FindIndexTag stops at the first match.
const std::array kTags = {
    Txt(1, &S::BookTitle),
    Txt(2, &S::BookFileName),
    Txt(3, &S::LocationName),
    Txt(4, &S::LocationUrl),
    Txt(6, &S::BookAuthor),
    Txt(7, &S::BookWhereForm),
    Txt(8, &S::Producers),
    Txt(9, &S::ProducersEmail),
    Txt(10, &S::Classification),
    Txt(11, &S::SubClass),
    Txt(12, &S::BookLabel),
    Num(13, &S::HeaderWord),
    Txt(14, &S::Tag14Text),
    IndexTag{20, TagData::TextIfSet, &S::Tag20Text},
    Pic(21, TagData::PictureData, &S::CoverPicture),
    Pic(22, TagData::PictureKind, &S::CoverPicture),
    Pic(23, TagData::PictureData, &S::Picture2),
    Pic(24, TagData::PictureKind, &S::Picture2),
    Pic(25, TagData::PictureData, &S::Picture3),
    Pic(26, TagData::PictureKind, &S::Picture3),
    Num(30, &S::FixText),
    Num(31, &S::Htm2Txt),
    Txt(32, &S::CodePageIn),
    Txt(33, &S::CodePageOut),
    IndexTag{kTagRules, TagData::RuleSection},
    Byte(40, &S::DnxUseCover),
    Byte(41, &S::DnxNoUseCover),
    Byte(50, &S::JarUseCover),
    Byte(51, &S::JarNoUseCover),
    Byte(52, &S::bBookTitle),
    Byte(53, &S::bFilename),
    Txt(54, &S::JarBookTitle),
    Txt(55, &S::JarFileName),
    Byte(56, &S::Tag56Value),
    Byte(60, &S::ChmUseCover),
    Byte(61, &S::ChmNoUseCover),
    Byte(80, &S::UmdUseCover),
    Byte(81, &S::UmdNoUseCover),
    Byte(82, &S::Tag82Value),
    Byte(83, &S::Tag83Value),
    Byte(90, &S::PdfUseCover),
    Byte(91, &S::PdfNoUseCover),
    IndexTag{kTagChapters, TagData::ChapterSection},
    IndexTag{kTagTotalLength, TagData::TotalLength},
};

}  // namespace

std::span<const IndexTag> IndexTags() { return kTags; }

// Gives nullptr for a number without a row, such as 5.
const IndexTag* FindIndexTag(std::uint16_t tag) {
  for (const IndexTag& t : kTags) {
    if (t.Tag == tag) return &t;
  }
  return nullptr;
}

}  // namespace velisto

#include "epub/VolumeTitles.h"

#include <algorithm>
#include <array>
#include <span>

namespace velisto {
namespace {

using namespace std::string_view_literals;
using Texts = std::span<const std::string_view>;

// The numerals of volumes and chapters: Chinese (simplified, traditional and
// financial forms), ASCII and full-width digits.
constexpr std::array kNumerals = {
    "〇"sv, "零"sv, "一"sv, "二"sv, "两"sv, "兩"sv, "三"sv, "四"sv, "五"sv, "六"sv, "七"sv,
    "八"sv, "九"sv, "十"sv, "百"sv, "千"sv, "万"sv, "萬"sv, "壹"sv, "贰"sv, "貳"sv, "叁"sv,
    "參"sv, "肆"sv, "伍"sv, "陆"sv, "陸"sv, "柒"sv, "捌"sv, "玖"sv, "拾"sv, "佰"sv, "仟"sv,
    "0"sv,  "1"sv,  "2"sv,  "3"sv,  "4"sv,  "5"sv,  "6"sv,  "7"sv,  "8"sv,  "9"sv,  "０"sv,
    "１"sv, "２"sv, "３"sv, "４"sv, "５"sv, "６"sv, "７"sv, "８"sv, "９"sv};

constexpr std::array kOrdinal = {"第"sv};
constexpr std::array kVolumeUnits = {"卷"sv, "部"sv, "篇"sv, "集"sv, "册"sv, "冊"sv};
constexpr std::array kVolumeWord = {"卷"sv};
constexpr std::array kVolumeOf = {"卷之"sv};
constexpr std::array kPlaces = {"上"sv, "中"sv, "下"sv};
constexpr std::array kChapterUnits = {"章"sv, "回"sv, "节"sv, "節"sv,
                                      "话"sv, "話"sv, "幕"sv, "折"sv};

// What stands between a volume's marker, its name and the chapter's marker.
constexpr std::array kSeparators = {" "sv, "\t"sv, "\u3000"sv, "\u00A0"sv, "："sv, ":"sv, "、"sv,
                                    "·"sv, "・"sv, "-"sv,      "－"sv,     "—"sv,  "_"sv};

// A marker: one of Before, numerals when Numbered, then one of After (or
// nothing, when After is empty).
struct MarkerForm {
  Texts Before;
  bool Numbered;
  Texts After;
};

// "第一卷", "上卷", "卷二", "卷之三", "卷上".
constexpr std::array kVolumeForms = {
    MarkerForm{kOrdinal, true, kVolumeUnits}, MarkerForm{kPlaces, false, kVolumeUnits},
    MarkerForm{kVolumeOf, true, {}},          MarkerForm{kVolumeWord, true, {}},
    MarkerForm{kVolumeWord, false, kPlaces},
};

// "第三章", "第一回".
constexpr std::array kChapterForms = {MarkerForm{kOrdinal, true, kChapterUnits}};

// The length of the longest of texts that text starts with; 0 for none.
std::size_t Starting(std::string_view text, Texts texts) {
  std::size_t longest = 0;
  for (std::string_view t : texts)
    if (text.starts_with(t)) longest = std::max(longest, t.size());
  return longest;
}

// The length of a marker of one of forms at the start of text; 0 for none.
std::size_t MarkerAt(std::string_view text, std::span<const MarkerForm> forms) {
  for (const MarkerForm& form : forms) {
    std::size_t at = Starting(text, form.Before);
    if (at == 0) continue;
    if (form.Numbered) {
      const std::size_t first = at;
      while (const std::size_t n = Starting(text.substr(at), kNumerals)) at += n;
      if (at == first) continue;
    }
    if (!form.After.empty()) {
      const std::size_t n = Starting(text.substr(at), form.After);
      if (n == 0) continue;
      at += n;
    }
    return at;
  }
  return 0;
}

std::size_t SeparatorsAt(std::string_view text) {
  std::size_t at = 0;
  while (const std::size_t n = Starting(text.substr(at), kSeparators)) at += n;
  return at;
}

// The bytes of the UTF-8 character text begins with (1 for a stray byte).
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(length, text.size());
}

std::string_view WithoutTrailingSeparators(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view s : kSeparators)
      if (text.ends_with(s)) {
        text.remove_suffix(s.size());
        trimmed = true;
      }
  }
  return text;
}

}  // namespace

std::optional<VolumeSplit> SplitVolume(std::string_view title) {
  const std::size_t start = SeparatorsAt(title);
  const std::string_view text = title.substr(start);
  const std::size_t marker = MarkerAt(text, kVolumeForms);
  if (marker == 0) return std::nullopt;
  VolumeSplit split;
  split.Marker = text.substr(0, marker);
  split.Volume = split.Marker;
  const std::size_t afterSeparators = marker + SeparatorsAt(text.substr(marker));
  const std::string_view rest = text.substr(afterSeparators);
  // Glued to anything but a chapter's marker, the "marker" is a word of the
  // title: "第一部电影".
  if (afterSeparators == marker && !rest.empty() && MarkerAt(rest, kChapterForms) == 0)
    return std::nullopt;
  // The chapter's own marker, at the start or after a separator, ends the
  // volume's name; without one the rest is the chapter's title.
  for (std::size_t at = afterSeparators; at < text.size(); at += CharacterLength(text.substr(at))) {
    const bool fresh =
        at == afterSeparators || WithoutTrailingSeparators(text.substr(0, at)).size() < at;
    if (!fresh || MarkerAt(text.substr(at), kChapterForms) == 0) continue;
    split.Volume = WithoutTrailingSeparators(text.substr(0, at));
    split.Chapter = text.substr(at);
    return split;
  }
  split.Chapter = rest;
  return split;
}

std::vector<NavigationEntry> NavigationOf(const std::vector<std::string>& titles) {
  std::vector<std::optional<VolumeSplit>> splits;
  splits.reserve(titles.size());
  for (const std::string& title : titles) splits.push_back(SplitVolume(title));
  const auto sameVolume = [&](std::size_t a, std::size_t b) {
    return splits[a] && splits[b] && splits[a]->Marker == splits[b]->Marker;
  };
  bool nested = false;
  for (std::size_t i = 1; i < titles.size(); ++i) nested = nested || sameVolume(i - 1, i);

  std::vector<NavigationEntry> entries;
  for (std::size_t i = 0; i < titles.size();) {
    if (!nested || !splits[i]) {
      entries.push_back({titles[i], i + 1, {}});
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < titles.size() && sameVolume(i, end)) ++end;
    NavigationEntry volume{std::string(splits[i]->Volume), i + 1, {}};
    for (std::size_t j = i; j < end; ++j) {
      const VolumeSplit& split = *splits[j];
      if (volume.Label == split.Marker && split.Volume != split.Marker)
        volume.Label = std::string(split.Volume);
      volume.Chapters.push_back(
          {split.Chapter.empty() ? titles[j] : std::string(split.Chapter), j + 1, {}});
    }
    entries.push_back(std::move(volume));
    i = end;
  }
  return entries;
}

}  // namespace velisto

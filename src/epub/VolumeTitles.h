#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velisto {

// A chapter title's leading volume part, as in "第一卷 风起 第三章 初入江湖":
// the volume's marker ("第一卷"; also "上卷", "卷二", "卷之三", "卷上", in
// 卷, 部, 篇, 集 or 册 with Chinese or Arabic numerals), the volume as the
// title names it ("第一卷 风起": the marker and any name before the chapter's
// own marker) and the rest, the chapter's own title ("第三章 初入江湖"; empty
// when the title is the volume alone). The views point into the title.
struct VolumeSplit {
  std::string_view Marker;
  std::string_view Volume;
  std::string_view Chapter;
};

// The split of a UTF-8 title that begins with a volume marker followed by
// its end, a separator (white space, "：", "、", "·", a dash) or a chapter's
// marker ("第三章", "第一回"); nullopt for any other title, such as
// "第三章 卷土重来" or "第一部电影".
std::optional<VolumeSplit> SplitVolume(std::string_view title);

// One entry of a book's navigation: a chapter, or a volume and its chapters.
struct NavigationEntry {
  std::string Label;                      // UTF-8
  std::size_t Chapter = 0;                // the chapter it points at, from 1
  std::vector<NavigationEntry> Chapters;  // a volume's, in order; none for a chapter
};

// The navigation of chapters with these titles, in order, each chapter once.
// When chapters in a row share a volume marker and at least two do, each
// run of them goes under an entry of its volume, which points at the first
// of them and shows the volume as the first that names it does; such a
// chapter shows its own title without the volume part (its whole title when
// it is the volume alone). Other chapters, and every chapter of a book
// without such runs, stay at the top.
std::vector<NavigationEntry> NavigationOf(const std::vector<std::string>& titles);

}  // namespace velisto

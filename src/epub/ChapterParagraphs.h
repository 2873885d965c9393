#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velisto {

// A chapter's text as an EPUB lays it out, paragraph by paragraph. Each line
// that is not blank (lines end at CR LF, LF or CR) is a paragraph, without
// the indentation it begins with (ideographic, ASCII and no-break spaces,
// tabs): the style sheet indents every paragraph alike. A U+2028 (line
// separator) breaks a paragraph into lines, none of them blank at its start
// or end. The first paragraph is left out when it only repeats the chapter's
// title (or the title after its volume part, see SplitVolume), as most UMD
// books begin their chapters. TXT output keeps all of it.
// Texts are UTF-8; the views point into the text given, which must outlive
// this.
class ChapterParagraphs {
 public:
  ChapterParagraphs(std::string_view title, std::string_view text);

  // The next paragraph's lines into lines (cleared first); false once the
  // text is done.
  bool Next(std::vector<std::string_view>& lines);

 private:
  // The next line of the text that is not blank, or false.
  bool NextLine(std::string_view& line);
  // Whether the line says what the title says, or what it says after its
  // volume part.
  bool RepeatsTitle(std::string_view line) const;

  std::string_view title_;
  std::string_view text_;
  std::size_t at_ = 0;
  bool first_ = true;
};

// Whether a line says what the title says, white space, the width of
// letters, digits and marks, and simplified or traditional forms apart
// ("第１章　開始" is "第1章 开始"): a chapter's text may have been mapped to
// the other script while its title was not.
bool SameTitle(std::string_view line, std::string_view title);

}  // namespace velisto

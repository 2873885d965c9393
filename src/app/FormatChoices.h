#pragma once

#include <QString>
#include <vector>

#include "writer/OutputFormats.h"

namespace velisto {

// What the window offers and names of the output-format table.

// A format's description in the user's language ("TXT文本", "EPUB电子书"); a
// description of no translation shows as the table has it.
QString FormatWords(const OutputFormat& format);

// One value of the setting that chooses the text books' format (OutputFormat)
// with the words for what it writes, for each value the settings table
// documents.
struct BookFormatChoice {
  int Value;
  QString Words;
};
std::vector<BookFormatChoice> BookFormatChoices(OutputFormatTable formats);
// Whether the TXT choices (encoding, names, merging, packing) matter for
// that value: the format it chooses follows the packing choice.
bool TxtChoicesApply(OutputFormatTable formats, int outputFormat);

// The picture books' choice: "图片集转为漫画（CBZ）" for the row picture books
// take; empty when the table has none.
QString PictureBooksChoice(OutputFormatTable formats);
// The formats text books can be written in, one name for each kind of
// output (TXT, EPUB), joined by between.
QString TextFormatNames(OutputFormatTable formats, const QString& between);

}  // namespace velisto

/*
 * Turns the output-format table into the words and choices the options window offers. The rules
 * for choosing a format are not repeated here: trial settings go through TextBookFormat, and the
 * answers decide which values are offered and whether the TXT choices matter. Descriptions go
 * through one lookup that translates a known one and falls back to the table's own text.
 */
#include "app/FormatChoices.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <string_view>

#include "settings/SettingsTable.h"

namespace velisto {
namespace {

// The descriptions of the output-format table's rows, in the user's language.
const struct {
  std::string_view Described;
  const char* Words;
} kFormatWords[] = {
    {"TXT files", QT_TRANSLATE_NOOP("FormatChoices", "TXT文本")},
    {"EPUB books", QT_TRANSLATE_NOOP("FormatChoices", "EPUB电子书")},
    {"comic archives", QT_TRANSLATE_NOOP("FormatChoices", "漫画")},
};

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const OutputFormat* ChosenFor(OutputFormatTable formats, int outputFormat, int compress) {
  ConversionSettings settings;
  settings.OutputFormat = outputFormat;
  settings.TextCompress = compress;
  return TextBookFormat(formats, settings);
}

}  // namespace

QString FormatWords(const OutputFormat& format) {
  for (const auto& row : kFormatWords)
    if (row.Described == format.Described)
      return QCoreApplication::translate("FormatChoices", row.Words);
  return Text(format.Described);
}

std::vector<BookFormatChoice> BookFormatChoices(OutputFormatTable formats) {
  std::vector<BookFormatChoice> choices;
  const Setting* setting = SettingOf(&ConversionSettings::OutputFormat);
  // Both ends of the range are tried; a value for which no format is found is left out, so the
  // list can have gaps and callers must use Value, not the position.
  for (int value = setting->Min; value <= setting->Max; ++value)
    if (const OutputFormat* format = ChosenFor(formats, value, 0))
      choices.push_back({value, FormatWords(*format)});
  return choices;
}

bool TxtChoicesApply(OutputFormatTable formats, int outputFormat) {
  // Compares pointers to table rows: if packing 0 and 1 give the same row, or both give none, the
  // answer is false.
  return ChosenFor(formats, outputFormat, 0) != ChosenFor(formats, outputFormat, 1);
}

QString PictureBooksChoice(OutputFormatTable formats) {
  for (const OutputFormat& format : formats) {
    if (!format.ForPictureBooks) continue;
    return QCoreApplication::translate("FormatChoices", "图片集转为%1（%2）")
        .arg(FormatWords(format), Text(format.Name).toUpper());
  }
  return {};
}

QString TextFormatNames(OutputFormatTable formats, const QString& between) {
  QStringList names;
  std::vector<std::string_view> described;
  for (const OutputFormat& format : formats) {
    // Rows without ChosenBy are skipped, and of the others sharing a description only the first
    // gives its name.
    if (!format.ChosenBy ||
        std::find(described.begin(), described.end(), format.Described) != described.end())
      continue;
    described.push_back(format.Described);
    names << Text(format.Name).toUpper();
  }
  return names.join(between);
}

}  // namespace velisto

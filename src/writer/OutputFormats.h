#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/Book.h"
#include "settings/ConversionSettings.h"
#include "writer/BookWriter.h"

namespace velisto {

// What a format's writer is handed: the book, the user's settings as the
// writer copied them, and the staged place its output goes (a file for a
// format of one file, else a folder), beside its final name.
struct FormatJob {
  Book& Source;
  const ConversionSettings& Settings;
  const std::string& SourcePath;  // UTF-8
  const std::string& SaveFolder;  // UTF-8
  const std::string& Staged;
  const std::function<bool()>& Running;
  int Threads = 1;
};

using FormatWriter = WriteResult (*)(const FormatJob& job);

// One row of the output-format table.
struct OutputFormat {
  std::string_view Name;  // as help texts and messages call it
  // What help texts call such output, in the plural ("EPUB books"); formats
  // that differ only in how their files are packed share it.
  std::string_view Described;
  // Put after the source file's own extension (".umd.epub"); empty for a
  // folder of loose files, which is named after the book alone.
  std::string_view Suffix;
  bool OneFile = true;
  // The book's threads its writer does without, for a format whose pool
  // would cost more than it gains (WriterThreads in ConversionRun.cpp).
  int ThreadsHeldBack = 0;
  FormatWriter Write = nullptr;
  // Whether the user's settings choose this format for text books; null
  // for a format only picture books take.
  bool (*ChosenBy)(const ConversionSettings& settings) = nullptr;
  // Whether the format can hold the book (an EPUB holds a picture book only
  // when it can show its pictures).
  bool (*Takes)(const Book& book) = nullptr;
  // The format a picture book takes when the chosen one cannot hold it.
  bool ForPictureBooks = false;
  // The settings that make this the format books are written in, as
  // velisto-convert's --set takes them, separated by blanks.
  std::string_view ChosenWith;
  // What a help text says of the name where the name alone does not say it
  // ("a ZIP archive of TXT files"); empty where it does.
  std::string_view Help = {};
};

// The output formats, in the order help texts list them.
using OutputFormatTable = std::span<const OutputFormat>;

// What the formats write, each description once, in table order, joined as
// "TXT files, EPUB books or comic archives".
std::string FormatDescriptions(OutputFormatTable formats);

// The row named name, or null.
const OutputFormat* FindOutputFormat(OutputFormatTable formats, std::string_view name);

// The format the settings choose for text books, or null.
const OutputFormat* TextBookFormat(OutputFormatTable formats, const ConversionSettings& settings);

// The format a book just read is written in: the one the settings choose
// when it can hold the book, else the one for picture books; null if none.
const OutputFormat* FormatForBook(OutputFormatTable formats, const Book& book,
                                  const ConversionSettings& settings);

// The formats a book's output may take before the book is read (whether it
// is a picture book is not known yet): the chosen one, and the one for
// picture books when they are converted.
std::vector<const OutputFormat*> FormatsBeforeReading(OutputFormatTable formats,
                                                      const ConversionSettings& settings);

}  // namespace velisto
